# Writes OUTPUT, a C++ source that holds SCRIPT and STYLE as string literals, so that the
# page writer embeds the files as they are kept beside it.
file(READ "${SCRIPT}" script)
file(READ "${STYLE}" style)
set(delimiter "railconv_asset")
foreach(text IN ITEMS "${script}" "${style}")
  string(FIND "${text}" ")${delimiter}" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "an embedded page asset holds the literal's delimiter")
  endif()
  # The page holds them in <script> and <style> elements: nothing may end those early.
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "</script" early)
  string(FIND "${lower}" "</style" earlyStyle)
  if(NOT early EQUAL -1 OR NOT earlyStyle EQUAL -1)
    message(FATAL_ERROR "an embedded page asset would close its element")
  endif()
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from map_page.js (bundled) and map_page.css; edit those.\n"
  "#include \"map/map_page_assets.h\"\n\n"
  "namespace railconv {\n\n"
  "std::string_view mapPageScript() {\n  return R\"${delimiter}(${script})${delimiter}\";\n}\n\n"
  "std::string_view mapPageStyle() {\n  return R\"${delimiter}(${style})${delimiter}\";\n}\n\n"
  "}  // namespace railconv\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
