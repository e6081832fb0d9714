/*
 * Draws the bar from the fraction done and turns a set interrupt flag into an exception. The flag
 * is tested before anything is drawn, so a hidden bar still stops the export.
 */
#include "app/railconv-export/terminal_progress.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "features/export_failure.h"
#include "messages/messages.h"

namespace railconv {

void TerminalProgress::advance(double done) {
  if (interrupted_ != 0) {
    throw ExportFailure(kInterruptedStatusBase + interrupted_,
                        formatText(tr("interrupted (%s)"), {sigabbrev_np(interrupted_)}));
  }
  if (!shown_) return;
  // The small addition keeps a product just under a whole tenth from losing its mark; 0.35 gives
  // 3, so marks up to 30 are written.
  int tenths = static_cast<int>(done * 10 + 1e-9);
  if (tenths > 10) tenths = 10;
  while (tenthsShown_ < tenths) {
    ++tenthsShown_;
    std::string mark = std::to_string(tenthsShown_ * 10);
    if (tenthsShown_ < 10) mark += "...";
    write(mark);
  }
}

void TerminalProgress::finish() {
  if (!shown_ || tenthsShown_ < 0) return;
  advance(1.0);
  write(tr(" - done.") + "\n");
}

void TerminalProgress::breakLine() {
  if (!shown_ || tenthsShown_ < 0 || tenthsShown_ == 10) return;
  write("\n");
  // At 10 no later advance writes a mark.
  tenthsShown_ = 10;
}

void TerminalProgress::write(std::string_view text) {
  // A progress bar that cannot be shown does not stop the export.
  [[maybe_unused]] ssize_t ignored = ::write(fd_, text.data(), text.size());
}

}  // namespace railconv
