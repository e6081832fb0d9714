/*
 * Writes an export's progress to a descriptor in steps of ten percent (10...20...) and turns a
 * pending interrupt into an ExportFailure.
 */
#include "app/terminal_progress.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "features/export_failure.h"

namespace railconv {

void TerminalProgress::advance(double done) {
  // Checked before shown_, so an export without a visible bar can be interrupted too.
  if (interrupted_ != 0) {
    throw ExportFailure(kInterruptedStatusBase + interrupted_,
                        std::string("interrupted (") + sigabbrev_np(interrupted_) + ")");
  }
  if (!shown_) return;
  // The small addition absorbs rounding: ten steps of 0.1 sum to just under 1 and would otherwise
  // give 9.
  int tenths = static_cast<int>(done * 10 + 1e-9);
  if (tenths > 10) tenths = 10;
  while (tenthsShown_ < tenths) {
    ++tenthsShown_;
    std::string mark = std::to_string(tenthsShown_ * 10);
    if (tenthsShown_ < 10) mark += "...";
    write(mark.c_str());
  }
}

void TerminalProgress::finish() {
  if (!shown_ || tenthsShown_ < 0) return;
  advance(1.0);
  write(" - done.\n");
}

void TerminalProgress::breakLine() {
  if (!shown_ || tenthsShown_ < 0 || tenthsShown_ == 10) return;
  write("\n");
  tenthsShown_ = 10;
}

void TerminalProgress::write(const char* text) {
  // A progress bar that cannot be shown does not stop the export.
  [[maybe_unused]] ssize_t ignored = ::write(fd_, text, std::strlen(text));
}

}  // namespace railconv
