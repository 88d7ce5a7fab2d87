# Lint targets for the host sources (not part of the default build):
#   cmake --build build --target quorvel-format-check   clang-format, no changes allowed
#   cmake --build build --target quorvel-tidy           clang-tidy with .clang-tidy

file(GLOB_RECURSE quorvel_lint_sources CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/host/src/*.cpp" "${CMAKE_SOURCE_DIR}/host/src/*.hpp"
     "${CMAKE_SOURCE_DIR}/host/tools/*.cpp" "${CMAKE_SOURCE_DIR}/host/tests/*.cpp"
     "${CMAKE_SOURCE_DIR}/host/tests/*.hpp")

# The file list lives in the script, which scripts/test.sh runs too.
add_custom_target(quorvel-format-check
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/host-format-check.sh"
  COMMENT "Checking host formatting"
  VERBATIM)

find_program(CLANG_TIDY_EXECUTABLE clang-tidy)
if(CLANG_TIDY_EXECUTABLE)
  # Product code only; the header filter in .clang-tidy covers host/src.
  set(quorvel_tidy_sources ${quorvel_lint_sources})
  list(FILTER quorvel_tidy_sources INCLUDE REGEX "/host/(src|tools)/.*\\.cpp$")
  add_custom_target(quorvel-tidy
    COMMAND "${CLANG_TIDY_EXECUTABLE}" -p "${CMAKE_BINARY_DIR}" --quiet --warnings-as-errors=*
            ${quorvel_tidy_sources}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    COMMENT "Running clang-tidy on the host"
    VERBATIM)
endif()
