#include "app/railconv/run_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "app/railconv/interruption_line.h"

namespace railconv {
namespace {

struct Interruption {
  int number;
  std::string_view name;
};
constexpr Interruption kInterruptions[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// The line each interruption leaves, made before the handlers are installed, since a handler
// may write only what is already there. Besides the signals themselves the one state a handler
// needs: written once before any handler can run, then only read, by them.
struct PreparedLine {
  std::array<char, 512> text{};
  size_t size = 0;
};
PreparedLine preparedLines[std::size(kInterruptions)];

void prepareLine(size_t index, bool errorOutputIsTerminal) {
  std::string line = interruptionLine(kInterruptions[index].name, errorOutputIsTerminal);
  PreparedLine& prepared = preparedLines[index];
  prepared.size = std::min(line.size(), prepared.text.size());
  std::memcpy(prepared.text.data(), line.data(), prepared.size);
}

extern "C" void reportInterruption(int number) {
  for (size_t i = 0; i < std::size(kInterruptions); ++i) {
    if (kInterruptions[i].number != number) continue;
    ssize_t ignored = ::write(STDERR_FILENO, preparedLines[i].text.data(), preparedLines[i].size);
    (void)ignored;
  }
  // The handler was reset on entry: the signal, delivered again once the handler returns,
  // ends the process the way it would have without it.
  ::raise(number);
}

bool isIgnored(int number) {
  struct sigaction current {};
  return ::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void ignore(int number) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(number, &action, nullptr);
}

}  // namespace

void ignoreConsoleLoss() {
  ignore(SIGPIPE);
}

void prepareSignalsForRun(bool errorOutputIsTerminal) {
  for (size_t i = 0; i < std::size(kInterruptions); ++i) {
    if (!isIgnored(kInterruptions[i].number)) prepareLine(i, errorOutputIsTerminal);
  }
  prepareSignalsForRun(reportInterruption, Catching::once);
}

void prepareSignalsForRun(void (*handler)(int), Catching catching) {
  ignore(SIGXFSZ);
  for (const Interruption& interruption : kInterruptions) {
    if (isIgnored(interruption.number)) continue;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = catching == Catching::once ? SA_RESETHAND : 0;
    sigemptyset(&action.sa_mask);
    // One line even when two of them come together.
    for (const Interruption& other : kInterruptions) sigaddset(&action.sa_mask, other.number);
    ::sigaction(interruption.number, &action, nullptr);
  }
}

}  // namespace railconv
