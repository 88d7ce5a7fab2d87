# Checks the build settings and writes them into a generated header, so the
# host and the interface build read the same values.

if(NOT QUORVEL_SERVICE_ORIGIN MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "QUORVEL_SERVICE_ORIGIN must be an origin such as https://host[:port], "
                      "got '${QUORVEL_SERVICE_ORIGIN}'")
endif()
if(NOT QUORVEL_APP_ID MATCHES "^[A-Za-z_][A-Za-z0-9_-]*(\\.[A-Za-z_][A-Za-z0-9_-]*)+$")
  message(FATAL_ERROR "QUORVEL_APP_ID must be a reverse-domain identifier, got '${QUORVEL_APP_ID}'")
endif()
if(NOT QUORVEL_UPDATE_ENDPOINT MATCHES "^https://[^\"\\\\ ]+$")
  message(FATAL_ERROR "QUORVEL_UPDATE_ENDPOINT must be an https URL, got '${QUORVEL_UPDATE_ENDPOINT}'")
endif()
if(NOT QUORVEL_UPDATE_PUBKEY MATCHES "^[A-Za-z0-9+/=]*$")
  message(FATAL_ERROR "QUORVEL_UPDATE_PUBKEY must be base64 text")
endif()
if(NOT QUORVEL_PACKAGE_FORMAT MATCHES "^(program|deb)$")
  message(FATAL_ERROR "QUORVEL_PACKAGE_FORMAT must be program or deb, got '${QUORVEL_PACKAGE_FORMAT}'")
endif()
if(NOT QUORVEL_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "QUORVEL_VERSION must look like 1.2.3, got '${QUORVEL_VERSION}'")
endif()

# The source revision shown by --version: git's short revision of HEAD, or
# "unknown" outside a checkout. CMake configures again when HEAD moves.
set(QUORVEL_REVISION "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" RESULT_VARIABLE git_status
    OUTPUT_VARIABLE git_revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_status EQUAL 0 AND git_revision MATCHES "^[0-9a-f]+$")
    set(QUORVEL_REVISION "${git_revision}")
    foreach(git_file IN ITEMS HEAD logs/HEAD)
      execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --path-format=absolute --git-path ${git_file}
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE git_path
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(git_path AND EXISTS "${git_path}")
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_path}")
      endif()
    endforeach()
  endif()
endif()

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(QUORVEL_DEVELOPER_EXTRAS true)
else()
  set(QUORVEL_DEVELOPER_EXTRAS false)
endif()

# Where the Debian package installs the root side of an update.
include(GNUInstallDirs)
set(QUORVEL_INSTALL_UPDATE_HELPER "${CMAKE_INSTALL_FULL_LIBEXECDIR}/quorvel/quorvel-install-update")

set(QUORVEL_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_config.hpp.in"
               "${QUORVEL_GENERATED_DIR}/config/build_config.hpp" @ONLY)

add_library(quorvel_build_config INTERFACE)
target_include_directories(quorvel_build_config INTERFACE "${QUORVEL_GENERATED_DIR}/config")
