// Character field reading on arbitrary rows. Byte 0 gives the field width, byte 1 the length
// of the target variable, byte 2 the start column; the rest is the row. Row and target are
// exactly as long as they are, so a byte read or written past either is an AddressSanitizer
// report.
//
// Checks: the next column is column + width; the target is filled whole, a narrower field at
// its left with blanks after it, a wider one giving its rightmost bytes; columns beyond the
// row read as blanks.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "fuzz_checks.h"
#include "textio/fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t width = data[0] % 128;
  const size_t length = data[1] % 128;
  const size_t column = data[2];
  const std::string_view row(reinterpret_cast<const char*>(data) + 3, size - 3);

  auto fieldByte = [&](size_t offset) {
    size_t at = column + offset;
    return at < row.size() ? row[at] : ' ';
  };
  auto expectedByte = [&](size_t i) {
    if (width < length) return i < width ? fieldByte(i) : ' ';
    return fieldByte(width - length + i);
  };

  // Every byte starts as the complement of its expected value, so a byte left unwritten shows.
  std::unique_ptr<char[]> target(new char[length]);
  for (size_t i = 0; i < length; ++i) target[i] = static_cast<char>(~expectedByte(i));
  size_t next = railconv::readCharField(row, column, width, std::span<char>(target.get(), length));

  if (next != column + width) {
    railconv::fuzz::finding("next column %zu for a field of width %zu at column %zu", next, width,
                            column);
  }
  for (size_t i = 0; i < length; ++i) {
    char expected = expectedByte(i);
    if (target[i] != expected) {
      railconv::fuzz::finding(
          "width %zu into %zu bytes at column %zu: byte %zu is 0x%02X, expected 0x%02X", width,
          length, column, i, static_cast<unsigned char>(target[i]),
          static_cast<unsigned char>(expected));
    }
  }
  return 0;
}
