// Fixed-column field reading. Columns count bytes from 1 in the layouts; here they are
// 0-based offsets into the row. Bytes beyond the row's end read as blanks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "textio/record_reader.h"

namespace railconv {

enum class IntTarget { int32, int64 };

struct IntFieldRead {
  std::optional<int64_t> value;  // empty when the field is not a valid integer for the target
  size_t nextColumn;             // where the next field of the layout starts
};

// Reads the integer field of `width` columns starting at `column`.
// Contract: a comma inside the field ends it, is consumed, and the next field starts right
// after it. Blanks are ignored wherever they stand; an all-blank field (or a lone sign) reads
// 0. One leading "+" or "-" is allowed. Any other byte (a tab, a point, a second sign, a sign
// after a digit) makes the field invalid, and so does a value beyond 64 bits or beyond the
// range of the target.
IntFieldRead readIntField(std::string_view row, size_t column, size_t width, IntTarget target);

// Reads the character field of `width` columns starting at `column` into `target`, which is
// always filled: a narrower field goes to its left, padded with blanks; a field at least as
// wide gives its rightmost bytes. There is no comma rule. Returns the next column.
size_t readCharField(std::string_view row, size_t column, size_t width, std::span<char> target);

// Walks the fields of one row left to right; an invalid integer stops the run with failure
// 64 on the row's unit.
class FieldCursor {
 public:
  FieldCursor(std::string_view row, const RecordReader& unit) : row_(row), unit_(unit) {}

  int32_t readInt32(size_t width) { return static_cast<int32_t>(readInt(width, IntTarget::int32)); }
  int64_t readInt64(size_t width) { return readInt(width, IntTarget::int64); }
  void readChars(size_t width, std::span<char> target);
  // A character field whose value is not used.
  void skipChars(size_t width) { column_ += width; }

  // The row and the column where the next field starts, for a reader that takes some fields
  // its own faster way and the others through this cursor.
  std::string_view row() const { return row_; }
  size_t column() const { return column_; }

 private:
  int64_t readInt(size_t width, IntTarget target) {
    IntFieldRead read = readIntField(row_, column_, width, target);
    if (!read.value) unit_.failConversion();
    column_ = read.nextColumn;
    return *read.value;
  }

  std::string_view row_;
  const RecordReader& unit_;
  size_t column_ = 0;
};

// Inline because every field of the railway data file comes through here.
namespace field_detail {

inline std::optional<int64_t> fitTarget(uint64_t magnitude, bool negative, IntTarget target) {
  const uint64_t positiveLimit = target == IntTarget::int32
                                     ? static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                     : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (magnitude > positiveLimit + (negative ? 1 : 0)) return std::nullopt;
  if (!negative) return static_cast<int64_t>(magnitude);
  // Negate in unsigned arithmetic so the most negative value does not overflow.
  return static_cast<int64_t>(0 - magnitude);
}

}  // namespace field_detail

// One pass over the field: the comma that ends it is found while the digits are read.
inline IntFieldRead readIntField(std::string_view row, size_t column, size_t width,
                                 IntTarget target) {
  const char* p = row.data() + std::min(column, row.size());
  const char* end = row.data() + std::min(column + width, row.size());
  const char* const fieldStart = p;
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  uint64_t magnitude = 0;
  for (; p < end; ++p) {
    char c = *p;
    if (c == ' ') continue;
    if (c == ',') {
      return {field_detail::fitTarget(magnitude, negative, target),
              column + static_cast<size_t>(p - fieldStart) + 1};
    }
    if (c < '0' || c > '9') return {std::nullopt, column + width};
    if (__builtin_mul_overflow(magnitude, 10, &magnitude) ||
        __builtin_add_overflow(magnitude, static_cast<uint64_t>(c - '0'), &magnitude)) {
      return {std::nullopt, column + width};
    }
  }
  return {field_detail::fitTarget(magnitude, negative, target), column + width};
}

}  // namespace railconv
