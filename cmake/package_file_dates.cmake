# Run by CPack after it has staged the files of a package and before it packs them: every
# staged file and folder gets the date SOURCE_DATE_EPOCH, when it is set.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
if(staged)
  execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${staged}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
