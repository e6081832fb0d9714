#include "textio/json_string.h"

namespace railconv {
namespace {

bool needsEscape(char c, JsonStringUse use) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) return true;
  return use == JsonStringUse::inPage && (c == '<' || c == '>' || c == '&');
}

}  // namespace

// The text goes over in runs between the bytes that need an escape: names and rows rarely
// hold one.
void appendJsonString(std::string_view text, std::string& out, JsonStringUse use) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!needsEscape(c, use)) continue;
    out.append(text, run, i - run);
    run = i + 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      const unsigned char byte = static_cast<unsigned char>(c);
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  out.append(text, run);
  out += '"';
}

}  // namespace railconv
