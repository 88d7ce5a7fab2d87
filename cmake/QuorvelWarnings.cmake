# Warnings for the project's own targets. Third-party headers come in through
# imported targets, whose include directories are treated as system headers.
function(quorvel_target_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Werror -Wshadow -Wnon-virtual-dtor
                              -Wcast-align -Wimplicit-fallthrough>
    # GCC 12 reports false -Wrestrict overlaps inside libstdc++ for
    # `"literal" + std::string` once inlined (GCC bug 105329).
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()
