#include "textio/json_string.h"

namespace railconv {
namespace {

bool isMarkup(char c) {
  return c == '<' || c == '>' || c == '&';
}

}  // namespace

void appendJsonString(std::string_view text, std::string& out, JsonStringUse use) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F || (use == JsonStringUse::inPage && isMarkup(c))) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace railconv
