// The progress bar as a terminal shows it, and the interrupt it watches for.
#include "app/railconv-export/terminal_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "features/export_failure.h"

namespace railconv {
namespace {

// Reads until end of file, which a pipe reports only once its write end is closed; the tests close
// that end first, or this would block.
std::string drained(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST(TerminalProgress, MarksEveryTenthOnce) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  InterruptFlag interrupted{0};
  {
    TerminalProgress progress(pipe[1], ProgressBar::shown, interrupted);
    progress.advance(0);
    // 0.25 passes two tenths in one step, the repeat must add nothing, and 0.999 must stop at 90
    // so that 100 is left to finish().
    progress.advance(0.25);
    progress.advance(0.25);
    progress.advance(0.999);
    progress.finish();
  }
  ::close(pipe[1]);
  EXPECT_EQ(drained(pipe[0]), "0...10...20...30...40...50...60...70...80...90...100 - done.\n");
  ::close(pipe[0]);
}

TEST(TerminalProgress, ACutBarEndsItsLineAndAHiddenOneWritesNothing) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  InterruptFlag interrupted{0};
  TerminalProgress shown(pipe[1], ProgressBar::shown, interrupted);
  shown.advance(0.1);
  shown.breakLine();
  // The second call finds the line already ended and must not write another newline.
  shown.breakLine();
  // Shares the pipe with the shown bar, so a single byte from the hidden one would spoil the text
  // compared below.
  TerminalProgress hidden(pipe[1], ProgressBar::hidden, interrupted);
  hidden.advance(0.5);
  hidden.finish();
  hidden.breakLine();
  ::close(pipe[1]);
  EXPECT_EQ(drained(pipe[0]), "0...10...\n");
  ::close(pipe[0]);
}

TEST(TerminalProgress, AnInterruptStopsTheExport) {
  InterruptFlag interrupted{0};
  // A hidden bar writes nothing, so it needs no real descriptor; the flag is watched all the same.
  TerminalProgress progress(-1, ProgressBar::hidden, interrupted);
  progress.advance(0.1);
  interrupted = SIGTERM;
  try {
    progress.advance(0.2);
    FAIL() << "no stop";
  } catch (const ExportFailure& failure) {
    EXPECT_EQ(failure.exitStatus(), 128 + SIGTERM);
    EXPECT_EQ(failure.message(), "interrupted (TERM)");
  }
}

}  // namespace
}  // namespace railconv
