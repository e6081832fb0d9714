// One record's row (or one item's columns) written as the record layout places its fields
// (input/record_layout.h), for the generated files to be read as railconv reads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "input/record_layout.h"

namespace railgen {

// A field's value: a number, right-aligned in the field's columns, or a text, left-aligned
// and blank-padded; the empty text leaves the field blank (a blank field reads as 0).
// Implicit, so that a field is set to a number or a text alike.
struct FieldValue {
  FieldValue() = default;
  FieldValue(std::int64_t value) : number(value) {}
  FieldValue(std::string_view value) : text(value), isText(true) {}
  std::int64_t number = 0;
  std::string_view text;
  bool isText = false;
};

// Appends `value` right-aligned in `width` columns. The generator only makes values that
// fit, so one that does not is a fault in the generator, not in the data.
inline void putInt(std::string& out, std::int64_t value, std::size_t width) {
  char digits[24];
  std::size_t length = 0;
  const bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[length++] = '-';
  if (length > width) throw std::logic_error("value does not fit its field");
  out.append(width - length, ' ');
  while (length > 0) out.push_back(digits[--length]);
}

// Appends `text` left-aligned and blank-padded to `width` bytes.
inline void putText(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() > width) throw std::logic_error("text does not fit its field");
  out.append(text);
  out.append(width - text.size(), ' ');
}

// The values of a record's fields, 0 until set, the tag the layout's; appended to a row in
// the layout's column order.
template <class FieldId, std::size_t N>
class RecordRow {
 public:
  explicit RecordRow(const railconv::record_layout::RecordLayout<FieldId, N>& layout)
      : layout_(layout) {
    if (!layout.tag.empty()) values_[0] = layout.tag;
  }

  RecordRow& set(FieldId id, FieldValue value) {
    values_.at(static_cast<std::size_t>(id)) = value;
    return *this;
  }

  void appendTo(std::string& out) const {
    for (const auto& field : layout_.fields) {
      const FieldValue& value = values_[static_cast<std::size_t>(field.id)];
      const auto width = static_cast<std::size_t>(field.width);
      if (value.isText) {
        putText(out, value.text, width);
      } else {
        putInt(out, value.number, width);
      }
    }
  }

 private:
  const railconv::record_layout::RecordLayout<FieldId, N>& layout_;
  std::array<FieldValue, N> values_{};
};

}  // namespace railgen
