// The console of a Windows program. On a real console window, rows are shown as Unicode: the
// Shift-JIS bytes converted through code page 932 and written with the wide-character console
// API, so they read right whatever code page the window is set to; the typed name is read the
// same way and handed on in Shift-JIS. A console redirected to a pipe or a file gets and
// gives the exact Shift-JIS bytes, as on other systems. Built for Windows only.
#pragma once

#include <memory>

#include "textio/byte_stream.h"

namespace railconv {

// The sink for the console rows on standard output. Redirected, it is an output like the
// others: a write it refuses (a full disk, a closed pipe) stops the run (failure 38).
std::unique_ptr<ByteSink> makeWindowsConsoleOutput();

// The sink for standard error or for texts that may go unread (STD_OUTPUT_HANDLE,
// STD_ERROR_HANDLE). It never refuses a write: there is nowhere left to tell of it.
std::unique_ptr<ByteSink> makeWindowsConsoleSink(unsigned long standardHandle);

// Standard output for the --help and --version texts: the same forms, but a write that is
// refused says so, with errno telling why (ENOSPC, EPIPE, else EIO).
std::unique_ptr<ByteSink> makeWindowsTextSink();

// The source for standard input. From a console window, the first line is taken as typed or,
// where that names no file, unwrapped from the double quotes of Explorer's "Copy as path"; a
// name cut at 80 bytes gets a hint on standard error (app/railconv/typed_name.h).
std::unique_ptr<ByteSource> makeWindowsConsoleSource();

}  // namespace railconv
