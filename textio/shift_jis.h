// Shift-JIS character boundaries. Characters are found by scanning from the first byte: a
// lead byte (0x81-0x9F, 0xE0-0xFC) takes the next byte with it; any other byte is a
// one-byte character.
#pragma once

#include <cstddef>
#include <string_view>

namespace railconv {

inline bool isShiftJisLeadByte(char byte) {
  unsigned char b = static_cast<unsigned char>(byte);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The length of the longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary, so that it holds no half of a two-byte character.
inline size_t wholeCharacterPrefix(std::string_view text, size_t limit) {
  if (limit > text.size()) limit = text.size();
  size_t position = 0;
  while (position < limit) {
    size_t width = isShiftJisLeadByte(text[position]) ? 2 : 1;
    if (position + width > limit) break;
    position += width;
  }
  return position;
}

}  // namespace railconv
