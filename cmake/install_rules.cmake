# What `cmake --install` and the packages hold, in two install components: `railconv` (the
# converter, its manual page, its bash completion, the README, the copyright and the changelog)
# and `railconv-export` (the export, its manual page and bash completion, and whatever else the
# export's folders install into that component). On Windows, one folder to unpack anywhere.
include(GNUInstallDirs)

if(WIN32)
  # The texts for Windows: CR LF line ends and a .txt name, as Notepad and Explorer take
  # them; README.txt in UTF-8 with a byte order mark.
  function(railconv_windows_text source output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REPLACE "@VERSION@" "${PROJECT_VERSION}" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    set(start "")
    if(ARGN STREQUAL "byte-order-mark")
      string(ASCII 239 187 191 start)
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/windows-texts/${output} "${start}${text}")
    install(FILES ${PROJECT_BINARY_DIR}/windows-texts/${output} DESTINATION . COMPONENT railconv)
  endfunction()
  railconv_windows_text(${PROJECT_SOURCE_DIR}/docs/windows/README.txt.in README.txt
                        byte-order-mark)
  railconv_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
  railconv_windows_text(${PROJECT_SOURCE_DIR}/docs/windows/LICENSE-winpthreads.txt
                        LICENSE-winpthreads.txt)
  install(TARGETS railconv railconv-export RUNTIME DESTINATION . COMPONENT railconv)
  install(FILES examples/sample.txt DESTINATION . COMPONENT railconv)
  return()
endif()

# The Debian changelog names the project's version: a release changes both.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^railconv \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog starts with \"${changelog_top}\", "
                      "not with the project's version ${PROJECT_VERSION}")
endif()

# Manual pages and the changelog, compressed as Debian installs them (gzip -n: no name or
# time in the header, so the bytes depend on the text alone).
find_program(RAILCONV_GZIP gzip REQUIRED)
set(compressed ${PROJECT_BINARY_DIR}/compressed)
function(railconv_gzipped source output)
  add_custom_command(OUTPUT ${compressed}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}/ja
    COMMAND ${RAILCONV_GZIP} -9nc ${source} > ${compressed}/${output}
    DEPENDS ${source} VERBATIM)
  set_property(GLOBAL APPEND PROPERTY railconv_gzipped ${compressed}/${output})
endfunction()
railconv_gzipped(${PROJECT_SOURCE_DIR}/docs/railconv.1 railconv.1.gz)
railconv_gzipped(${PROJECT_SOURCE_DIR}/docs/railconv-export.1 railconv-export.1.gz)
railconv_gzipped(${PROJECT_SOURCE_DIR}/docs/ja/railconv.1 ja/railconv.1.gz)
railconv_gzipped(${PROJECT_SOURCE_DIR}/docs/ja/railconv-export.1 ja/railconv-export.1.gz)
railconv_gzipped(${PROJECT_SOURCE_DIR}/cmake/debian/changelog changelog.gz)
get_property(gzipped GLOBAL PROPERTY railconv_gzipped)
add_custom_target(railconv_compressed_documents ALL DEPENDS ${gzipped})

set(copyright ${PROJECT_SOURCE_DIR}/cmake/debian/copyright)
install(TARGETS railconv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT railconv)
install(FILES ${compressed}/railconv.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT railconv)
# The Japanese manual page, which man shows under a Japanese locale, and the messages' catalog.
install(FILES ${compressed}/ja/railconv.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1
        COMPONENT railconv)
install(FILES ${PROJECT_BINARY_DIR}/share/locale/ja/LC_MESSAGES/railconv.mo
        DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/ja/LC_MESSAGES COMPONENT railconv)
install(FILES README.md ${copyright} ${compressed}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/railconv COMPONENT railconv)
# bash-completion loads a command's completion from this folder by the command's name.
set(bash_completions ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
install(FILES app/bash_completion/railconv DESTINATION ${bash_completions} COMPONENT railconv)

if(TARGET railconv-export)
  install(TARGETS railconv-export RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT railconv-export)
  install(FILES ${compressed}/railconv-export.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT railconv-export)
  install(FILES ${compressed}/ja/railconv-export.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1
          COMPONENT railconv-export)
  install(FILES ${PROJECT_BINARY_DIR}/share/locale/ja/LC_MESSAGES/railconv-export.mo
          DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/ja/LC_MESSAGES COMPONENT railconv-export)
  install(FILES app/bash_completion/railconv-export DESTINATION ${bash_completions}
          COMPONENT railconv-export)
  install(FILES ${copyright} ${compressed}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/railconv-export COMPONENT railconv-export)
endif()
