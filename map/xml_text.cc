#include "map/xml_text.h"

#include <cstdint>

namespace railconv {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it does not
// start with one (overlong forms, surrogates and values past U+10FFFF are not well-formed).
size_t wellFormedSequenceLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t first = byte(0);
  if (first < 0x80) return 1;
  size_t length = first >= 0xC2 && first <= 0xDF   ? 2
                  : first >= 0xE0 && first <= 0xEF ? 3
                  : first >= 0xF0 && first <= 0xF4 ? 4
                                                   : 0;
  if (length == 0 || text.size() < length) return 0;
  uint8_t second = byte(1);
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (first == 0xE0) low = 0xA0;
  if (first == 0xED) high = 0x9F;
  if (first == 0xF0) low = 0x90;
  if (first == 0xF4) high = 0x8F;
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// XML 1.0 allows no control character but tab, LF and CR, and DEL is best not shown either.
bool isForbiddenControl(char c) {
  uint8_t b = static_cast<uint8_t>(c);
  return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
}

std::string_view entityFor(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

}  // namespace

void appendXmlText(std::string_view utf8, std::string& out) {
  size_t position = 0;
  while (position < utf8.size()) {
    char c = utf8[position];
    std::string_view entity = entityFor(c);
    if (!entity.empty()) {
      out.append(entity);
      ++position;
      continue;
    }
    size_t length = wellFormedSequenceLength(utf8.substr(position));
    if (length == 0 || isForbiddenControl(c)) {
      out.append(kReplacementCharacter);
      ++position;
      continue;
    }
    out.append(utf8.substr(position, length));
    position += length;
  }
}

std::string xmlText(std::string_view utf8) {
  std::string out;
  appendXmlText(utf8, out);
  return out;
}

}  // namespace railconv
