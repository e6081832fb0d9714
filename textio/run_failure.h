// How a run stops early: a numbered failure (file or input error) or a capacity stop.
#pragma once

#include <cstdint>
#include <exception>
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
  kBadFileName = 43,
  kConversionError = 64,
};

// Exit status of a run that stopped at a capacity limit: it did not finish, so it is not 0.
inline constexpr int kCapacityStopStatus = 1;

// A run-stopping failure: its number, the text unit it happened on and that unit's full path.
class RunFailure : public std::exception {
 public:
  RunFailure(int number, int unit, std::string path);

  int number() const { return number_; }
  int unit() const { return unit_; }
  const std::string& path() const { return path_; }

  // The failure line without its row end: "railconv: severe (24): end-of-file during read, ..."
  std::string line() const;
  const char* what() const noexcept override { return "railconv run failure"; }

 private:
  int number_;
  int unit_;
  std::string path_;
};

// The fixed text of a failure number, with %d for the unit and %s for the path.
std::string_view failureText(int number);

// Stops the run with failure `number` on `unit`; never returns.
[[noreturn]] void failRun(int number, int unit, std::string_view path);

// A capacity stop: the console row naming the limit has been written, and the run ends here.
class CapacityStop : public std::exception {
 public:
  const char* what() const noexcept override { return "railconv capacity stop"; }
};

}  // namespace railconv
