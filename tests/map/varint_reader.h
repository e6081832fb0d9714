// Reads back the page data's numbers as the page's script does: unsigned LEB128 varints, and
// signed ones zigzag-coded over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace railconv {

struct VarintReader {
  std::string_view bytes;
  size_t at = 0;
  uint64_t unsignedValue() {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      uint8_t byte = static_cast<uint8_t>(bytes.at(at++));
      value |= uint64_t(byte & 0x7F) << shift;
      if (byte < 0x80) return value;
    }
  }
  int64_t value() {
    uint64_t zigzag = unsignedValue();
    return static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
  }
};

}  // namespace railconv
