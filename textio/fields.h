// Fixed-column field reading. Columns count bytes from 1 in the layouts; here they are
// 0-based offsets into the row. Bytes beyond the row's end read as blanks.
#pragma once

#include <cstddef>
#include <cstdint>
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

  int32_t readInt32(size_t width);
  int64_t readInt64(size_t width);
  void readChars(size_t width, std::span<char> target);
  // A character field whose value is not used.
  void skipChars(size_t width) { column_ += width; }

 private:
  int64_t readInt(size_t width, IntTarget target);

  std::string_view row_;
  const RecordReader& unit_;
  size_t column_ = 0;
};

}  // namespace railconv
