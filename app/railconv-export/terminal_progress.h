// The progress bar of railconv-export on standard error, in the manner of GDAL's tools:
// "0...10...20...30...40...50...60...70...80...90...100 - done." written as the export goes.
// It also watches for an interrupt, so that the export can stop between two features and
// leave nothing behind.
#pragma once

#include <string_view>

#include "app/railconv-export/interrupt_flag.h"
#include "features/network_writer.h"

namespace railconv {

// Whether the bar is drawn: hidden for a quiet run or an error stream that is no terminal.
enum class ProgressBar { shown, hidden };

class TerminalProgress : public ProgressReport {
 public:
  // `interrupted` is the signal handler's flag: 0, or the number of the signal that came.
  TerminalProgress(int fd, ProgressBar bar, const InterruptFlag& interrupted)
      : fd_(fd), shown_(bar == ProgressBar::shown), interrupted_(interrupted) {}

  // Throws ExportFailure with status 128 + the signal's number once the flag is set.
  void advance(double done) override;
  bool stopRequested() const override { return interrupted_ != 0; }
  // Ends the bar with " - done." when it was shown.
  void finish();
  // Ends a bar cut short, so that a message after it starts on a line of its own.
  void breakLine();

 private:
  void write(std::string_view text);

  int fd_;
  bool shown_;
  const InterruptFlag& interrupted_;
  int tenthsShown_ = -1;  // 0 .. 10, the last mark written
};

}  // namespace railconv
