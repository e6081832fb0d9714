# Fails when a source under FOLDER includes a file by a path that climbs out of its folder
# ("../app/railconv/console_report.h") or by an absolute path. The include views (see the top
# CMakeLists.txt) decide what a layer may include, but a quoted include is looked up beside
# the including file first, so a climbing path would reach any folder of the checkout
# without a view. On success the check touches STAMP, so that the build runs it again only
# when a source changes.
#   cmake -DFOLDER=<folder> [-DSTAMP=<file>] -P check_includes.cmake
if(NOT FOLDER)
  message(FATAL_ERROR "check_includes.cmake: FOLDER is not set")
endif()

file(GLOB_RECURSE sources "${FOLDER}/*.cc" "${FOLDER}/*.h" "${FOLDER}/*.cpp" "${FOLDER}/*.hpp")
set(climbing "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
      set(path "${CMAKE_MATCH_1}")
      if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/" OR path MATCHES "^[A-Za-z]:")
        file(RELATIVE_PATH shown "${FOLDER}" "${source}")
        string(APPEND climbing "\n  ${shown}: #include \"${path}\"")
      endif()
    endif()
  endforeach()
endforeach()

if(climbing)
  message(FATAL_ERROR "includes by a path that leaves the folder ${FOLDER} (include a "
                      "header as \"<folder>/<file>.h\" of a folder that the target links):"
                      "${climbing}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
