/*
 * Cuts a byte buffer into lines at LF and trims or compares pieces of text. The lines and trimmed
 * texts are views into the caller's bytes, so the buffer must outlive them. Only ASCII letters
 * fold their case, whatever the locale.
 */
#include "gdal_driver/text_lines.h"

#include <algorithm>

namespace railconv {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string_view withoutRowEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::vector<TextLine> textLinesOf(std::string_view bytes) {
  std::vector<TextLine> lines;
  int64_t number = 0;
  while (!bytes.empty()) {
    // Without a last LF, find gives npos and substr takes the rest. An LF at the end adds no empty
    // line: "a\n" is one line, "a\n\nb" three.
    size_t end = bytes.find('\n');
    lines.push_back({++number, withoutRowEnd(bytes.substr(0, end))});
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

bool startsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && equalsNoCase(text.substr(0, start.size()), start);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  // The sizes must match first, as std::equal reads b as far as a reaches.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isBlankLine(std::string_view text) {
  return trimBlanks(text).empty();
}

std::string_view firstFilledLine(std::string_view bytes) {
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = withoutRowEnd(bytes.substr(0, end));
    if (!isBlankLine(line)) return line;
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace railconv
