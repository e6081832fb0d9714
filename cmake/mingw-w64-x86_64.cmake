# Cross-building railconv.exe for 64-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix: the variant with POSIX threads, whose C++ runtime has the whole
# of <thread> and <mutex>).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RAILCONV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RAILCONV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RAILCONV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RAILCONV_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RAILCONV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that runs on a plain Windows: the C++ runtime and libgcc linked in, no DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
