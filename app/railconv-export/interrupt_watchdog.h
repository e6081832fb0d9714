// The backstop of an interrupt: the export stops at its next feature or file operation, but a
// driver that works in memory for long (libkml serializing its whole document at the close)
// asks nothing meanwhile. Once an interrupt has waited this long, the watchdog removes the
// export's private folder itself, says so as the export would, and ends the process by the
// signal: nothing is published, since only the export's own thread moves OUTPUT into place.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/railconv-export/interrupt_flag.h"
#include "features/network_writer.h"

namespace railconv {

class InterruptWatchdog {
 public:
  // `interrupted` is the signal handler's flag; `output` OUTPUT as the messages name it.
  InterruptWatchdog(const InterruptFlag& interrupted, std::string output);
  ~InterruptWatchdog();
  InterruptWatchdog(const InterruptWatchdog&) = delete;
  InterruptWatchdog& operator=(const InterruptWatchdog&) = delete;

  // The private folder of the export while it exists; empty once it is gone or published.
  void stagedIn(const std::filesystem::path& privateFolder);

  // Longer than the export takes to stop by itself, shorter than a second.
  static constexpr std::chrono::milliseconds kGrace{750};

 private:
  void watch(std::stop_token stop);

  const InterruptFlag& interrupted_;
  std::string output_;
  std::mutex mutex_;
  std::filesystem::path staged_;
  std::jthread thread_;
};

// A progress report that also tells the watchdog where the export is staged.
class WatchedProgress : public ProgressReport {
 public:
  WatchedProgress(ProgressReport& inner, InterruptWatchdog& watchdog)
      : inner_(inner), watchdog_(watchdog) {}
  void advance(double done) override { inner_.advance(done); }
  bool stopRequested() const override { return inner_.stopRequested(); }
  void stagedIn(const std::filesystem::path& privateFolder) override {
    watchdog_.stagedIn(privateFolder);
  }

 private:
  ProgressReport& inner_;
  InterruptWatchdog& watchdog_;
};

}  // namespace railconv
