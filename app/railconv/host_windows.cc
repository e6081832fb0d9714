// The host on Windows: Unicode file names made from the Shift-JIS names, and the console as
// a console window shows it (or the exact bytes when redirected).
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "app/railconv/host.h"
#include "app/railconv/run_signals.h"
#include "app/railconv/typed_name.h"
#include "app/railconv/windows_console.h"
#include "app/railconv/windows_drop.h"
#include "textio/shift_jis_utf16.h"
#include "textio/windows_file_system.h"

namespace railconv {

namespace {

// A file named on the command line of a window of the program's own was dropped on it: the
// run goes into a new folder beside it, and takes the file's name from there.
void placeTheDroppedFile(Host& host, const std::string& named) {
  OutputFolder folder = makeOutputFolderBeside(wideArgumentMatching(named));
  if (folder.error == 0 && !SetCurrentDirectoryW(folder.path.c_str())) {
    folder.error = GetLastError();
    RemoveDirectoryW(folder.path.c_str());
  }
  if (folder.error != 0) {
    host.startFailure = outputFolderFailureLine(folder);
    host.startFailureStatus = outputFolderFailureStatus(folder);
    return;
  }
  host.namedFile = nameFromOutputFolder(folder);
  const std::wstring made = folder.path;
  host.beforeTheWindowCloses = [made] { showTheDropsOutputsAndWaitForAKey(made); };
}

bool errorOutputIsAConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace

// File names are Unicode here whatever the request: Windows names files in UTF-16.
Host openHost(const HostRequest& request) {
  ignoreConsoleLoss();
  if (request.conversionRun) prepareSignalsForRun(errorOutputIsAConsole());
  Host host;
  host.files = std::make_unique<WindowsFileSystem>();
  host.consoleOutput = makeWindowsConsoleOutput();
  host.consoleInput = makeWindowsConsoleSource();
  host.errorOutput = makeWindowsConsoleSink(STD_ERROR_HANDLE);
  host.textOutput = makeWindowsTextSink();
  host.errorOutputIsTerminal = errorOutputIsAConsole();
  host.namedFile = request.railwayDataFile;
  if (consoleIsTheProgramsOwn()) {
    host.beforeTheWindowCloses = showTheOutputsAndWaitForAKey;
    if (request.conversionRun && request.railwayDataFile) {
      placeTheDroppedFile(host, *request.railwayDataFile);
    }
  }
  // A name over 80 bytes is cut as a typed one is; in a console window, a hint says where.
  if (host.namedFile && host.errorOutputIsTerminal) {
    host.errorOutput->write(cutNameHint(*host.namedFile));
  }
  return host;
}

std::vector<std::string> programArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(codePage932FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace railconv
