# Build-time embedding of files into the executable with the assembler's
# .incbin, so large data never goes through the C++ compiler.

set(QUORVEL_EMBED_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/embed_text.S.in")

# quorvel_embed_text(<target> <symbol> <file>)
# Adds <file> to <target> as a NUL-terminated byte array. C++ sees it as
#   extern "C" const char <symbol>[];      // the first byte
#   extern "C" const char <symbol>_end[];  // one past the last byte (the NUL)
function(quorvel_embed_text target symbol file)
  get_filename_component(QUORVEL_EMBED_FILE "${file}" ABSOLUTE)
  set(QUORVEL_EMBED_SYMBOL "${symbol}")
  set(out "${QUORVEL_GENERATED_DIR}/embed/${symbol}.S")
  configure_file("${QUORVEL_EMBED_TEMPLATE}" "${out}" @ONLY)
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${QUORVEL_EMBED_FILE}")
  target_sources(${target} PRIVATE "${out}")
endfunction()

# quorvel_asset_table(<name> INPUT_DIR <dir> FUNCTION <qualified name>
#                     [DEPENDS <files or targets>...])
# Compresses every file under <dir> into a static library <name> whose
# generated header <name>.hpp declares `quorvel::AssetTable <FUNCTION>()`.
function(quorvel_asset_table name)
  cmake_parse_arguments(ARG "" "INPUT_DIR;FUNCTION" "DEPENDS" ${ARGN})
  set(out_dir "${QUORVEL_GENERATED_DIR}/${name}")
  set(outputs "${out_dir}/${name}.bin" "${out_dir}/${name}.S" "${out_dir}/${name}.cpp"
              "${out_dir}/${name}.hpp")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND quorvel-asset-gen --input "${ARG_INPUT_DIR}" --output-dir "${out_dir}" --name "${name}"
            --function "${ARG_FUNCTION}"
    DEPENDS quorvel-asset-gen ${ARG_DEPENDS}
    COMMENT "Compressing the asset table ${name}"
    VERBATIM)
  set_source_files_properties("${out_dir}/${name}.S" PROPERTIES OBJECT_DEPENDS "${out_dir}/${name}.bin")
  add_library(${name} STATIC "${out_dir}/${name}.S" "${out_dir}/${name}.cpp" "${out_dir}/${name}.hpp")
  target_include_directories(${name} PUBLIC "${out_dir}")
  target_link_libraries(${name} PUBLIC quorvel_core)
  quorvel_target_warnings(${name})
endfunction()
