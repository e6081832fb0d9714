/*
 * Turns a failure number, unit and path into an exception and into the line that reports it.
 * failRun throws the RunFailure, which runToOutcome catches and stores, and line() later fills the
 * unit and path into the pattern from failureText.
 */
#include "textio/run_failure.h"

#include <utility>

namespace railconv {

RunFailure::RunFailure(FailureNumber number, int unit, std::string path)
    : number_(number), unit_(unit), path_(std::move(path)) {}

std::string_view failureText(FailureNumber number) {
  switch (number) {
    case kAccessDenied:
      return "permission to access file denied, unit %d, file %s";
    case kCannotOverwrite:
      return "cannot overwrite existing file, unit %d, file %s";
    case kEndOfFile:
      return "end-of-file during read, unit %d, file %s";
    case kFileNotFound:
      return "file not found, unit %d, file %s";
    case kOpenFailure:
      return "open failure, unit %d, file %s";
    case kWriteError:
      return "error during write, unit %d, file %s";
    case kOutOfMemory:
      return "insufficient virtual memory, unit %d, file %s";
    case kBadFileName:
      return "file name specification error, unit %d, file %s";
    case kConversionError:
      return "input conversion error, unit %d, file %s";
    default:
      return "unknown failure, unit %d, file %s";
  }
}

// Goes through the pattern once and never rescans inserted text, so a path holding "%d" appears
// unchanged. Number 24, unit 5 and path "a.txt" end the line with "unit 5, file a.txt".
std::string RunFailure::line() const {
  std::string text = "railconv: severe (" + std::to_string(number_) + "): ";
  std::string_view pattern = failureText(number_);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
      text += std::to_string(unit_);
      ++i;
    } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      text += path_;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

// The path is copied because the caller's string may be destroyed while the exception unwinds the
// stack.
void failRun(FailureNumber number, int unit, std::string_view path) {
  throw RunFailure(number, unit, std::string(path));
}

}  // namespace railconv
