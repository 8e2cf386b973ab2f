# Turns files into a table of named raw resources compiled into the program.
#   cmake -DOUTPUT=out.cpp -DPREFIX=VKTRANSLATION_ "-DINPUTS=a.po|b.po" -P EmbedResources.cmake
# Each file becomes the resource PREFIX + its base name in capitals
# (sysconst.po -> VKTRANSLATION_SYSCONST), its bytes kept unchanged. The table
# is returned by EmbeddedResources(), or by the function -DFUNCTION= names.
cmake_minimum_required(VERSION 3.25)
if(NOT FUNCTION)
  set(FUNCTION EmbeddedResources)
endif()

string(REPLACE "|" ";" inputs "${INPUTS}")
set(arrays "")
set(entries "")
set(names "")
set(index 0)
foreach(input IN LISTS inputs)
  if(input STREQUAL "")
    continue()
  endif()
  get_filename_component(base "${input}" NAME_WE)
  string(TOUPPER "${PREFIX}${base}" name)
  if(NOT name MATCHES "^[A-Z0-9_]+$")
    message(FATAL_ERROR "${input}: resource name ${name} has characters other than A-Z, 0-9 and _")
  endif()
  if(name IN_LIST names)
    message(FATAL_ERROR "${input}: a second resource named ${name}")
  endif()
  list(APPEND names "${name}")

  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  if(size EQUAL 0)
    set(bytes "0")
  endif()
  string(APPEND arrays "// ${base}\nconst unsigned char kResource${index}[] = {\n    ${bytes}};\n\n")
  string(APPEND entries
    "      {\"${name}\", std::string_view(reinterpret_cast<const char*>(kResource${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated at build time by cmake/EmbedResources.cmake; do not edit.
#include <string_view>
#include <vector>

#include \"localization/RawResources.h\"

namespace tillvox {
namespace {

${arrays}}  // namespace

const TRawResourceTable& ${FUNCTION}() {
  static const TRawResourceTable table(std::vector<TRawResource>{
${entries}  });
  return table;
}

}  // namespace tillvox
")

file(WRITE "${OUTPUT}" "${content}")
