/*
 * Raises the numbered failure that ends a run and words its message. failRun throws a RunFailure,
 * which runToOutcome catches; line() then joins the number, failureText's wording, the unit and
 * the path escaped by pathAsShown.
 */
#include "textio/run_failure.h"

#include <cerrno>
#include <utility>

namespace railconv {

RunFailure::RunFailure(FailureNumber number, int unit, std::string path, int systemError)
    : number_(number), unit_(unit), path_(std::move(path)), systemError_(systemError) {}

std::string_view failureText(FailureNumber number) {
  switch (number) {
    case kAccessDenied:
      return "permission to access file denied";
    case kCannotOverwrite:
      return "cannot overwrite existing file";
    case kEndOfFile:
      return "end-of-file during read";
    case kFileNotFound:
      return "file not found";
    case kOpenFailure:
      return "open failure";
    case kWriteError:
      return "error during write";
    case kOutOfMemory:
      return "insufficient virtual memory";
    case kBadFileName:
      return "file name specification error";
    case kConversionError:
      return "input conversion error";
  }
  // Reached only by a number without a case above; having no default label lets compilers warn
  // about an enumerator left out.
  return "unknown failure";
}

std::string pathAsShown(std::string_view path) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(path.size());
  for (char c : path) {
    // Where char is signed, Shift-JIS bytes from 0x80 up would compare as negative and be escaped
    // without this cast.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
      continue;
    }
    shown += "\\x";
    // High half first: 0x1B gives 1, then B.
    shown += kHexDigits[byte >> 4];
    shown += kHexDigits[byte & 0xF];
  }
  return shown;
}

std::string RunFailure::line() const {
  return "railconv: severe (" + std::to_string(number_) +
         "): " + std::string(failureText(number_)) + ", unit " + std::to_string(unit_) + ", file " +
         pathAsShown(path_);
}

void failRun(FailureNumber number, int unit, std::string_view path) {
  // Read before the path is copied, because that allocation may change errno.
  int systemError = errno;
  throw RunFailure(number, unit, std::string(path), systemError);
}

}  // namespace railconv
