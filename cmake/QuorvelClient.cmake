# The interface build. Sets QUORVEL_CLIENT_DIST_DIR (the folder the asset
# table is made from) and QUORVEL_CLIENT_DIST_DEPENDS (what it depends on),
# and defines quorvel_client_build() for other builds of the interface.

if(QUORVEL_CLIENT_DIST)
  # A prebuilt folder, e.g. a small fake interface while client/ is not ready.
  get_filename_component(QUORVEL_CLIENT_DIST_DIR "${QUORVEL_CLIENT_DIST}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${QUORVEL_CLIENT_DIST_DIR}")
    message(FATAL_ERROR "QUORVEL_CLIENT_DIST '${QUORVEL_CLIENT_DIST}' is not a folder")
  endif()
  file(GLOB_RECURSE QUORVEL_CLIENT_DIST_DEPENDS CONFIGURE_DEPENDS
       LIST_DIRECTORIES false "${QUORVEL_CLIENT_DIST_DIR}/*")
  return()
endif()

set(client_dir "${CMAKE_SOURCE_DIR}/client")
set(QUORVEL_CLIENT_DIST_DIR "${CMAKE_BINARY_DIR}/client-dist")
set(client_patterns *.ts *.tsx *.css *.html *.json)

# Walk client/ one level at a time so node_modules (and build output) are
# never globbed: CONFIGURE_DEPENDS repeats these globs on every build.
set(client_sources "")
foreach(pattern IN LISTS client_patterns)
  file(GLOB top_level CONFIGURE_DEPENDS LIST_DIRECTORIES false "${client_dir}/${pattern}")
  list(APPEND client_sources ${top_level})
endforeach()
file(GLOB client_children LIST_DIRECTORIES true "${client_dir}/*")
foreach(child IN LISTS client_children)
  get_filename_component(child_name "${child}" NAME)
  if(NOT IS_DIRECTORY "${child}" OR child_name MATCHES "^(node_modules|dist|coverage|\\..*)$")
    continue()
  endif()
  foreach(pattern IN LISTS client_patterns)
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS LIST_DIRECTORIES false "${child}/${pattern}")
    list(APPEND client_sources ${nested})
  endforeach()
endforeach()
file(GLOB_RECURSE public_assets CONFIGURE_DEPENDS LIST_DIRECTORIES false
     "${CMAKE_SOURCE_DIR}/assets/*")
list(APPEND client_sources ${public_assets})
list(SORT client_sources)

set(QUORVEL_CLIENT_SOURCES ${client_sources})
find_program(NPM_EXECUTABLE npm REQUIRED)

# quorvel_client_build(<dist dir> <service origin> <stamp variable>
#                      [AFTER <stamp of another interface build>])
# Builds the interface into <dist dir> for <service origin> and sets
# <stamp variable> to the file that marks the build done. Call it from the
# directory that makes the asset table of <dist dir>. Vite refuses to build
# one project twice at once, so a second build runs AFTER the first.
function(quorvel_client_build dist_dir service_origin stamp_var)
  cmake_parse_arguments(ARG "" "AFTER" "" ${ARGN})
  set(stamp "${dist_dir}.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -E env
            "QUORVEL_SERVICE_ORIGIN=${service_origin}" "QUORVEL_VERSION=${QUORVEL_VERSION}"
            "QUORVEL_UPDATE_ENDPOINT=${QUORVEL_UPDATE_ENDPOINT}"
            "${NPM_EXECUTABLE}" run build -- --outDir "${dist_dir}" --emptyOutDir
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/client"
    DEPENDS ${QUORVEL_CLIENT_SOURCES} ${ARG_AFTER}
    COMMENT "Building the interface for ${service_origin} (npm run build)"
    VERBATIM)
  set(${stamp_var} "${stamp}" PARENT_SCOPE)
endfunction()

quorvel_client_build("${QUORVEL_CLIENT_DIST_DIR}" "${QUORVEL_SERVICE_ORIGIN}"
                     QUORVEL_CLIENT_DIST_DEPENDS)
