// The bytes that tests of every folder build their rows and expectations from: fields in
// columns, the prompt a run shows first and a route name, each also in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace railconv::test_text {

// 鉄道データファイル名 >>  (no row end: the operator types the name on the same line)
inline constexpr std::string_view kPrompt =
    "\x93\x53\x93\xB9\x83\x66\x81\x5B\x83\x5E\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC >> ";
// The same in UTF-8
inline constexpr std::string_view kPromptUtf8 =
    "\xE9\x89\x84\xE9\x81\x93\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x83\x95\xE3\x82\xA1"
    "\xE3\x82\xA4\xE3\x83\xAB\xE5\x90\x8D >> ";

// ＪＲ東北本線（仙台〜盛岡）: a kind-1 route name with its prefix, a wave dash and parentheses
inline constexpr std::string_view kRouteName =
    "\x82\x69\x82\x71\x93\x8C\x96\x6B\x96\x7B\x90\xFC\x81\x69\x90\xE5\x91\xE4\x81\x60\x90\xB7"
    "\x89\xAA\x81\x6A";
// The same in UTF-8
inline constexpr std::string_view kRouteNameUtf8 =
    "\xEF\xBC\xAA\xEF\xBC\xB2\xE6\x9D\xB1\xE5\x8C\x97\xE6\x9C\xAC\xE7\xB7\x9A\xEF\xBC\x88\xE4"
    "\xBB\x99\xE5\x8F\xB0\xE3\x80\x9C\xE7\x9B\x9B\xE5\xB2\xA1\xEF\xBC\x89";

// The value right-aligned in `width` columns; a value that needs more is written whole.
inline std::string intColumns(int64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() >= width) return digits;
  return std::string(width - digits.size(), ' ') + digits;
}

// The bytes left-aligned in `width` columns, blank-padded or cut.
inline std::string textColumns(std::string_view bytes, size_t width) {
  std::string field(bytes.substr(0, width));
  field.resize(width, ' ');
  return field;
}

}  // namespace railconv::test_text
