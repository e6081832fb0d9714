// How an export stops when its output cannot be made: a refusal from GDAL or PROJ, an OUTPUT
// that is already there, an interrupted run. Faults in the railway data file stop the export
// the way they stop railconv; these are the export's own.
#pragma once

#include <string>

#include "textio/run_failure.h"

namespace railconv {

// Exit statuses of the export's own stops. They lie apart from the railway data file's failure
// numbers (9 to 64), the capacity stop (1) and a usage error (2).
inline constexpr int kOutputExistsStatus = 3;   // OUTPUT exists and --overwrite was not given
inline constexpr int kOutputRefusedStatus = 4;  // GDAL, PROJ or the file system refused
// --strict, and a position that no coordinate system holds: nothing is written.
inline constexpr int kPositionsLackingStatus = 5;
// An export interrupted by signal N ends by that signal (status 128 + N, 130 for SIGINT).
inline constexpr int kInterruptedStatusBase = 128;

// A stop of the export's own, beside the railway data file's RunFailure and CapacityStop.
class ExportFailure final : public RunStop {
 public:
  // `message` says what failed, without the program's name and OUTPUT's, which the program
  // puts in front of it.
  ExportFailure(int status, std::string message) : status_(status), message_(std::move(message)) {}

  int exitStatus() const override { return status_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int status_;
  std::string message_;
};

}  // namespace railconv
