# parlavista_embed(<target> <namespace> <file>...)
# Compiles each file into <target> as a constant byte array, reachable at run time
# through the generated function
#   std::optional<std::string_view> parlavista::embedded::<target>_file(std::string_view name)
# (declare it where it is used; <target> is the target name made a C identifier).
set(PARLAVISTA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)

function(parlavista_embed target)
  set(index_entries "")
  set(decls "")
  string(MAKE_C_IDENTIFIER "${target}" target_id)
  set(sources "")
  foreach(file IN LISTS ARGN)
    get_filename_component(abs ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER "${target}_${name}" sym)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${sym}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${out} -DSYMBOL=${sym} -P ${PARLAVISTA_EMBED_SCRIPT}
      DEPENDS ${abs} ${PARLAVISTA_EMBED_SCRIPT}
      COMMENT "Embedding ${name}"
      VERBATIM)
    list(APPEND sources ${out})
    string(APPEND decls "extern const unsigned char ${sym}[]; extern const std::size_t ${sym}_size;\n")
    string(APPEND index_entries "  {\"${name}\", std::string_view(reinterpret_cast<const char*>(${sym}), ${sym}_size)},\n")
  endforeach()
  set(index ${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}_index.cpp)
  file(WRITE ${index}.in
"#include <cstddef>\n#include <optional>\n#include <string_view>\n#include <utility>\n${decls}
namespace parlavista::embedded {
std::optional<std::string_view> ${target_id}_file(std::string_view name) {
  static const std::pair<std::string_view, std::string_view> kFiles[] = {\n${index_entries}  };
  for (const auto& [file, bytes] : kFiles)
    if (file == name) return bytes;
  return std::nullopt;
}
}  // namespace parlavista::embedded\n")
  configure_file(${index}.in ${index} COPYONLY)
  target_sources(${target} PRIVATE ${sources} ${index})
endfunction()
