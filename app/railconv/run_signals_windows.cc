// How console events meet a run on Windows. A console that goes away only makes writes fail
// (Windows has no SIGPIPE), and there is no file-size signal. Ctrl+C, Ctrl+Break and the
// console window closing leave one line on standard error saying that the files in the
// folder are incomplete; the process then ends with the status Windows gives an interrupted
// program (STATUS_CONTROL_C_EXIT).
#include <windows.h>

#include <string>
#include <string_view>

#include "app/railconv/interruption_line.h"
#include "app/railconv/run_signals.h"

namespace railconv {
namespace {

std::string_view eventName(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "console closed";
    default:
      return {};
  }
}

// Made before the handler is installed, which runs on a thread of its own: written once, then
// only read by it.
struct PreparedLines {
  std::string control, controlBreak, close;
};
PreparedLines preparedLines;

const std::string* interruptionLineOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return &preparedLines.control;
    case CTRL_BREAK_EVENT:
      return &preparedLines.controlBreak;
    case CTRL_CLOSE_EVENT:
      return &preparedLines.close;
    default:
      return nullptr;
  }
}

BOOL WINAPI reportInterruption(DWORD event) {
  const std::string* line = interruptionLineOf(event);
  if (line == nullptr) return FALSE;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line->data(), static_cast<DWORD>(line->size()),
            &written, nullptr);
  // At once, as a signal would: no buffered rows are written after the line.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

void ignoreConsoleLoss() {}

void prepareSignalsForRun(bool errorOutputIsTerminal) {
  preparedLines = {interruptionLine(eventName(CTRL_C_EVENT), errorOutputIsTerminal),
                   interruptionLine(eventName(CTRL_BREAK_EVENT), errorOutputIsTerminal),
                   interruptionLine(eventName(CTRL_CLOSE_EVENT), errorOutputIsTerminal)};
  SetConsoleCtrlHandler(reportInterruption, TRUE);
}

}  // namespace railconv
