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

inline bool isShiftJisTrailByte(char byte) {
  unsigned char b = static_cast<unsigned char>(byte);
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The length of the character at `position` when characters are to be converted: a lead
// byte makes a two-byte character only with a trail byte after it; a lead byte before any
// other byte, or at the end, is a character of its own (one that converts to nothing).
inline size_t convertibleCharacterLength(std::string_view text, size_t position) {
  bool pairs = isShiftJisLeadByte(text[position]) && position + 1 < text.size() &&
               isShiftJisTrailByte(text[position + 1]);
  return pairs ? 2 : 1;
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
