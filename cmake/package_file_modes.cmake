# Run by CPack after it has staged the files of a package and before it packs them: every
# staged folder gets the mode 0755 and every file 0644, or 0755 when its owner may run it,
# whatever the umask of the build and of the packaging (077 would make each folder 0700 and
# the installed files unreadable; 002 would make them group-writable and the packages other
# bytes). Links keep theirs.
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)
