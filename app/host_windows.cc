// The host on Windows: Unicode file names made from the Shift-JIS names, and the console as
// a console window shows it (or the exact bytes when redirected).
#include <windows.h>

#include "app/host.h"
#include "app/run_signals.h"
#include "app/windows_console.h"
#include "textio/windows_file_system.h"

namespace railconv {

// File names are Unicode here whatever the request: Windows names files in UTF-16.
Host openHost(const HostRequest& request) {
  ignoreConsoleLoss();
  if (request.conversionRun) prepareSignalsForRun();
  Host host;
  host.files = std::make_unique<WindowsFileSystem>();
  host.consoleOutput = makeWindowsConsoleOutput();
  host.consoleInput = makeWindowsConsoleSource();
  host.errorOutput = makeWindowsConsoleSink(STD_ERROR_HANDLE);
  host.textOutput = makeWindowsTextSink();
  DWORD mode = 0;
  host.errorOutputIsTerminal = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  return host;
}

}  // namespace railconv
