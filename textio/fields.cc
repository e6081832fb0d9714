#include "textio/fields.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace railconv {
namespace {

std::optional<int64_t> parseIntegerField(std::string_view field, IntTarget target) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  uint64_t magnitude = 0;
  for (; i < field.size(); ++i) {
    char c = field[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  const uint64_t positiveLimit = target == IntTarget::int32
                                     ? static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                     : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (magnitude > positiveLimit + (negative ? 1 : 0)) return std::nullopt;
  if (!negative) return static_cast<int64_t>(magnitude);
  // Negate in unsigned arithmetic so the most negative value does not overflow.
  return static_cast<int64_t>(0 - magnitude);
}

}  // namespace

IntFieldRead readIntField(std::string_view row, size_t column, size_t width, IntTarget target) {
  std::string_view field;
  if (column < row.size()) field = row.substr(column, width);
  size_t nextColumn = column + width;
  if (size_t commaOffset = field.find(','); commaOffset != std::string_view::npos) {
    field = field.substr(0, commaOffset);
    nextColumn = column + commaOffset + 1;
  }
  return {parseIntegerField(field, target), nextColumn};
}

size_t readCharField(std::string_view row, size_t column, size_t width, std::span<char> target) {
  std::string_view field;
  if (column < row.size()) field = row.substr(column, width);
  // Columns of the field beyond the row's end are blanks.
  auto fieldByte = [&](size_t offset) { return offset < field.size() ? field[offset] : ' '; };
  if (width < target.size()) {
    for (size_t i = 0; i < target.size(); ++i) target[i] = i < width ? fieldByte(i) : ' ';
  } else {
    size_t skipped = width - target.size();
    for (size_t i = 0; i < target.size(); ++i) target[i] = fieldByte(skipped + i);
  }
  return column + width;
}

int64_t FieldCursor::readInt(size_t width, IntTarget target) {
  IntFieldRead read = readIntField(row_, column_, width, target);
  if (!read.value) unit_.failConversion();
  column_ = read.nextColumn;
  return *read.value;
}

int32_t FieldCursor::readInt32(size_t width) {
  return static_cast<int32_t>(readInt(width, IntTarget::int32));
}

int64_t FieldCursor::readInt64(size_t width) {
  return readInt(width, IntTarget::int64);
}

void FieldCursor::readChars(size_t width, std::span<char> target) {
  column_ = readCharField(row_, column_, width, target);
}

}  // namespace railconv
