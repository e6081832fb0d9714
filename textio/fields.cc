/*
 * Copies fixed-column character fields out of a row and moves the cursor past them.
 */
#include "textio/fields.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace railconv {

size_t readCharField(std::string_view row, size_t column, size_t width, std::span<char> target) {
  std::string_view field;
  // substr throws for a start beyond the row, so such a field stays empty.
  if (column < row.size()) field = row.substr(column, width);
  // Columns of the field beyond the row's end are blanks.
  auto fieldByte = [&](size_t offset) { return offset < field.size() ? field[offset] : ' '; };
  if (width < target.size()) {
    for (size_t i = 0; i < target.size(); ++i) target[i] = i < width ? fieldByte(i) : ' ';
  } else {
    // Drops the leftmost excess: width 5 into 3 bytes skips 2, so "ABCDE" gives "CDE".
    size_t skipped = width - target.size();
    for (size_t i = 0; i < target.size(); ++i) target[i] = fieldByte(skipped + i);
  }
  return column + width;
}

void FieldCursor::readChars(size_t width, std::span<char> target) {
  column_ = readCharField(row_, column_, width, target);
}

}  // namespace railconv
