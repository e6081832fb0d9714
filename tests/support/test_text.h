// The bytes that tests of every folder build their rows and expectations from: fields in
// columns, and the prompt a run shows first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace railconv::test_text {

// 鉄道データファイル名 >>  (no row end: the operator types the name on the same line)
inline constexpr std::string_view kPrompt =
    "\x93\x53\x93\xB9\x83\x66\x81\x5B\x83\x5E\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC >> ";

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
