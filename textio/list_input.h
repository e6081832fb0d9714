// List-directed reading of whole values (the title and the header rows).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "textio/record_reader.h"

namespace railconv {

// A value to fill: a signed 32-bit integer, or a character variable of fixed length.
using ListTarget = std::variant<int32_t*, std::span<char>>;

// Fills `targets` in order from list-directed input.
// - Values are separated by blanks, by a comma with optional blanks around it, and by row
//   ends; a tab is an ordinary byte. Rows are read while values are still wanted; a row with
//   no value is passed over. The rest of the row of the last value is ignored.
// - A slash ends the read; a comma with only blanks and row ends before it (since the start
//   or since the previous comma) is a null value. Targets not reached or null keep their
//   values. r*value repeats a value r times (r >= 1); r* alone gives r null values.
// - A character value runs to the next blank, comma, slash or row end, unless it begins with
//   an apostrophe or a quotation mark: it then runs to the matching mark, over several rows
//   if need be, a doubled mark standing for one.
// - An integer is an optional sign and digits; a value with a point or an exponent is
//   truncated toward zero. A value that is not a number or does not fit 32 bits stops the
//   run with failure 64; the end of the unit before all values stops it with failure 24.
void readListValues(RecordReader& reader, std::span<const ListTarget> targets);

// The value of one list-directed integer token, or nothing when it is not one.
std::optional<int32_t> parseListInteger(std::string_view token);

}  // namespace railconv
