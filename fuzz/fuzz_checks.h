// Helpers shared by the fuzz targets: reporting a finding so that libFuzzer records the input,
// and the small facts about rows and failures that several targets check.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "textio/run_failure.h"

namespace railconv::fuzz {

// Prints what went wrong and aborts; libFuzzer then writes the input as a crash file.
[[noreturn]] inline void finding(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] inline void finding(const char* format, ...) {
  std::fputs("FINDING: ", stderr);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

// The numbers of the failure table; a run may end with no other.
inline bool isTableFailure(int number) {
  switch (number) {
    case kAccessDenied:
    case kCannotOverwrite:
    case kEndOfFile:
    case kFileNotFound:
    case kOpenFailure:
    case kWriteError:
    case kBadFileName:
    case kConversionError:
      return true;
    default:
      return false;
  }
}

// The rows of a text unit as a reader must see them: a row ends at a line feed, a carriage
// return right before it is not part of it, a last row without a line feed is still a row.
inline std::vector<std::string_view> splitRows(std::string_view bytes) {
  std::vector<std::string_view> rows;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    if (lf == std::string_view::npos) {
      rows.push_back(bytes.substr(start));
      break;
    }
    size_t length = lf - start;
    if (length > 0 && bytes[lf - 1] == '\r') --length;
    rows.push_back(bytes.substr(start, length));
    start = lf + 1;
  }
  return rows;
}

// A failure must name the unit it happened on and that unit's path.
inline void checkFailureUnit(const RunFailure& failure, int unit, const std::string& path) {
  if (failure.unit() != unit || failure.path() != path) {
    finding("failure %d on unit %d, path '%s'; expected unit %d, path '%s'", failure.number(),
            failure.unit(), failure.path().c_str(), unit, path.c_str());
  }
}

// Printable form of bytes for finding messages.
inline std::string shown(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

}  // namespace railconv::fuzz
