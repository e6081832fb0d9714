#include "input/route_name.h"

#include <algorithm>
#include <string_view>

#include "textio/shift_jis.h"

namespace railconv {
namespace {

constexpr std::string_view kJrPrefix = "\x82\x69\x82\x71";  // ＪＲ
constexpr size_t kCleanedLength = 58;  // bytes 59 and 60 are never carried over

Name60 withJrPrefix(const Name60& field) {
  Name60 name;
  std::copy(kJrPrefix.begin(), kJrPrefix.end(), name.begin());
  std::copy(field.begin(), field.end() - kJrPrefix.size(), name.begin() + kJrPrefix.size());
  return name;
}

bool isFullWidthSpace(const Name60& name, size_t position) {
  return name[position] == '\x81' && name[position + 1] == '\x40';
}

}  // namespace

Name60 cleanRouteName(const Name60& field, int32_t kind) {
  Name60 name = (kind == 1 || kind == 2) ? withJrPrefix(field) : field;
  Name60 cleaned;
  cleaned.fill(' ');
  size_t out = 0;
  size_t position = 0;
  while (position < kCleanedLength) {
    if (!isShiftJisLeadByte(name[position])) {
      if (name[position] != ' ') cleaned[out++] = name[position];
      ++position;
      continue;
    }
    if (position + 1 >= kCleanedLength) break;  // its second byte lies beyond byte 58
    // A full-width space is two blanks, and blanks are removed.
    if (!isFullWidthSpace(name, position)) {
      cleaned[out++] = name[position];
      cleaned[out++] = name[position + 1];
    }
    position += 2;
  }
  return cleaned;
}

}  // namespace railconv
