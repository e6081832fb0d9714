#include "app/railconv/run_signals.h"

#include <signal.h>
#include <unistd.h>

#include <string_view>

namespace railconv {
namespace {

struct Interruption {
  int number;
  std::string_view line;  // written from the handler, so fixed in advance
};
constexpr Interruption kInterruptions[] = {
    {SIGINT, "railconv: interrupted (SIGINT): the files in this folder are incomplete\r\n"},
    {SIGTERM, "railconv: interrupted (SIGTERM): the files in this folder are incomplete\r\n"},
    {SIGHUP, "railconv: interrupted (SIGHUP): the files in this folder are incomplete\r\n"},
};

extern "C" void reportInterruption(int number) {
  for (const Interruption& interruption : kInterruptions) {
    if (interruption.number != number) continue;
    ssize_t ignored = ::write(STDERR_FILENO, interruption.line.data(), interruption.line.size());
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

void prepareSignalsForRun() {
  ignore(SIGXFSZ);
  for (const Interruption& interruption : kInterruptions) {
    if (isIgnored(interruption.number)) continue;
    struct sigaction action {};
    action.sa_handler = reportInterruption;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // One line even when two of them come together.
    for (const Interruption& other : kInterruptions) sigaddset(&action.sa_mask, other.number);
    ::sigaction(interruption.number, &action, nullptr);
  }
}

}  // namespace railconv
