// How console events meet a run on Windows. A console that goes away only makes writes fail
// (Windows has no SIGPIPE), and there is no file-size signal. Ctrl+C, Ctrl+Break and the
// console window closing leave one line on standard error saying that the files in the
// folder are incomplete; the process then ends with the status Windows gives an interrupted
// program (STATUS_CONTROL_C_EXIT).
#include <windows.h>

#include <string_view>

#include "app/railconv/run_signals.h"

namespace railconv {
namespace {

// Written from the handler's own thread, so fixed in advance.
std::string_view interruptionLine(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "railconv: interrupted (Ctrl+C): the files in this folder are incomplete\r\n";
    case CTRL_BREAK_EVENT:
      return "railconv: interrupted (Ctrl+Break): the files in this folder are incomplete\r\n";
    case CTRL_CLOSE_EVENT:
      return "railconv: interrupted (console closed): the files in this folder are incomplete\r\n";
    default:
      return {};
  }
}

BOOL WINAPI reportInterruption(DWORD event) {
  std::string_view line = interruptionLine(event);
  if (line.empty()) return FALSE;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  // At once, as a signal would: no buffered rows are written after the line.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

void ignoreConsoleLoss() {}

void prepareSignalsForRun() {
  SetConsoleCtrlHandler(reportInterruption, TRUE);
}

}  // namespace railconv
