/*
 * Runs a thread that polls the interrupt flag and, if the export has not ended within the grace
 * time, removes its staged folder, writes the message and ends the process by the same signal. The
 * export's thread hands over the folder's path through stagedIn, under the mutex that the watching
 * thread holds while it deletes.
 */
#include "app/railconv-export/interrupt_watchdog.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <new>
#include <system_error>

#include "features/export_failure.h"

namespace railconv {

InterruptWatchdog::InterruptWatchdog(const InterruptFlag& interrupted, std::string output)
    : interrupted_(interrupted), output_(std::move(output)) {
  // A thread that cannot be had (the memory limit) leaves the export without its backstop,
  // not without its run: the export still stops at its next question.
  try {
    thread_ = std::jthread([this](std::stop_token stop) { watch(stop); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

InterruptWatchdog::~InterruptWatchdog() {
  // thread_ is the last member, so it is joined before the mutex and the path it uses are
  // destroyed.
  thread_.request_stop();
}

void InterruptWatchdog::stagedIn(const std::filesystem::path& privateFolder) {
  std::lock_guard lock(mutex_);
  staged_ = privateFolder;
}

void InterruptWatchdog::watch(std::stop_token stop) {
  using namespace std::chrono;
  constexpr milliseconds kPoll{20};
  while (!stop.stop_requested() && interrupted_ == 0) std::this_thread::sleep_for(kPoll);
  // Steps of 20 ms against 750 ms make 38 sleeps, about 760 ms in all.
  for (milliseconds waited{0}; waited < kGrace; waited += kPoll) {
    if (stop.stop_requested()) return;
    std::this_thread::sleep_for(kPoll);
  }
  if (stop.stop_requested()) return;
  int number = interrupted_;
  {
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    if (!staged_.empty()) std::filesystem::remove_all(staged_, ignored);
  }
  std::string line =
      "railconv-export: " + output_ + ": interrupted (" + sigabbrev_np(number) + ")\n";
  [[maybe_unused]] ssize_t told = ::write(STDERR_FILENO, line.data(), line.size());
  ::signal(number, SIG_DFL);
  ::raise(number);
  ::_exit(kInterruptedStatusBase + number);
}

}  // namespace railconv
