// How a run stops early: a numbered failure (file or input error) or a capacity stop. Both are
// a RunStop; runToOutcome turns either into the one outcome type that runners act on.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace railconv {

// Failure numbers that a run can end with; the number is also the exit status.
enum FailureNumber : int {
  kAccessDenied = 9,
  kCannotOverwrite = 10,
  kEndOfFile = 24,
  kFileNotFound = 29,
  kOpenFailure = 30,
  kWriteError = 38,
  kOutOfMemory = 41,
  kBadFileName = 43,
  kConversionError = 64,
};

// Exit status of a run that stopped at a capacity limit: it did not finish, so it is not 0.
inline constexpr int kCapacityStopStatus = 1;

// Whatever ends a run before its last row.
class RunStop : public std::exception {
 public:
  virtual int exitStatus() const = 0;
};

// A run-stopping failure: its number, the text unit it happened on and that unit's full path.
class RunFailure final : public RunStop {
 public:
  RunFailure(FailureNumber number, int unit, std::string path, int systemError = 0);

  FailureNumber number() const { return number_; }
  int unit() const { return unit_; }
  const std::string& path() const { return path_; }
  // The system's error number (errno) when the failure was raised, for what a person is told
  // beside the line (a full disk); 0 when none was at hand. Never part of the line.
  int systemError() const { return systemError_; }

  // The failure line without its row end: "railconv: severe (24): end-of-file during read,
  // unit 10, file /data/rail.txt", the path as pathAsShown gives it.
  std::string line() const;
  int exitStatus() const override { return number_; }
  const char* what() const noexcept override { return "railconv run failure"; }

 private:
  FailureNumber number_;
  int unit_;
  std::string path_;
  int systemError_;
};

// The fixed text of a failure number: "end-of-file during read".
std::string_view failureText(FailureNumber number);

// A path as a failure line shows it, on one line whatever it holds: each control byte (below
// 0x20, and 0x7F: NUL, CR, LF, tab, escape...) as \xHH with two upper-case hexadecimal digits,
// every other byte as it is. Shift-JIS characters never hold such a byte, so they pass whole.
std::string pathAsShown(std::string_view path);

// The line of failure 41 when the run has no file to name yet, or memory is too short to
// make any other: on the console input. Written as it stands, so it needs no memory.
inline constexpr char kOutOfMemoryWithoutAFileLine[] =
    "railconv: severe (41): insufficient virtual memory, unit 5, file stdin\r\n";

// Stops the run with failure `number` on `unit`, noting errno as it stands; never returns.
[[noreturn]] void failRun(FailureNumber number, int unit, std::string_view path);

// The limit a capacity stop ran into: the text that names it ("nst over NNST") and the value
// that went past it.
struct CapacityLimit {
  std::string_view text;  // a text with static storage
  int64_t value = 0;
};

// A capacity stop: the run ends here, and its console shows the limit as its last row.
class CapacityStop final : public RunStop {
 public:
  explicit CapacityStop(CapacityLimit limit) : limit_(limit) {}
  const CapacityLimit& limit() const { return limit_; }
  int exitStatus() const override { return kCapacityStopStatus; }
  const char* what() const noexcept override { return "railconv capacity stop"; }

 private:
  CapacityLimit limit_;
};

// Stops the run at a capacity limit; never returns.
[[noreturn]] inline void stopAtCapacity(std::string_view limitText, int64_t value) {
  throw CapacityStop({limitText, value});
}

// How a run ended: exit status 0 with nothing else, a failure (for its line), or a capacity
// stop (for the row that names its limit).
struct RunOutcome {
  int exitStatus = 0;
  std::optional<RunFailure> failure;
  std::optional<CapacityLimit> capacityLimit;
};

// Runs `body` and turns the stop it may end with into the outcome: the one place where a
// runner catches a stop.
template <class Body>
RunOutcome runToOutcome(Body&& body) {
  try {
    body();
    return {};
  } catch (const RunFailure& failure) {
    return {failure.exitStatus(), failure, std::nullopt};
  } catch (const CapacityStop& stop) {
    return {stop.exitStatus(), std::nullopt, stop.limit()};
  }
}

}  // namespace railconv
