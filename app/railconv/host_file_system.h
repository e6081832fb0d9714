// The real file system of the system railconv-export is built for, as railconv has it: the
// data check and the maps read the railway data file through it.
#pragma once

#ifdef _WIN32
#include "textio/windows_file_system.h"
#else
#include "textio/posix_file_system.h"
#endif

namespace railconv {

#ifdef _WIN32
using HostFileSystem = WindowsFileSystem;
// Names, paths among them, are code page 932 bytes on Windows; on POSIX systems the locale's.
inline constexpr bool kPathsAreCodePage932 = true;
#else
using HostFileSystem = PosixFileSystem;
inline constexpr bool kPathsAreCodePage932 = false;
#endif

}  // namespace railconv
