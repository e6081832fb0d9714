// Integer field reading on arbitrary rows. Byte 0 gives the width, byte 1 the target (its low
// bit: 64-bit when set), byte 2 the start column; the rest is the row. The row stays in
// libFuzzer's own buffer, so a read past its end is an AddressSanitizer report.
//
// Checks: a value is in range of the target; the next column is column + width, or the column
// right after the first comma inside the field; value, validity and (for a valid field) the
// next column agree with a plain reading of the field: up to its first comma, blanks removed,
// then an optional sign and decimal digits that fit the target.
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "textio/fields.h"

namespace {

using railconv::IntTarget;
using railconv::fuzz::finding;
using railconv::fuzz::shown;

struct Expected {
  std::optional<int64_t> value;
  size_t nextColumn;
};

Expected expectedRead(std::string_view row, size_t column, size_t width, IntTarget target) {
  std::string field;
  size_t nextColumn = column + width;
  for (size_t k = 0; k < width; ++k) {
    size_t at = column + k;
    char c = at < row.size() ? row[at] : ' ';
    if (c == ',') {
      nextColumn = at + 1;
      break;
    }
    field += c;
  }
  std::string compact;
  for (char c : field) {
    if (c != ' ') compact += c;
  }
  size_t digitsStart = 0;
  bool negative = false;
  if (!compact.empty() && (compact[0] == '+' || compact[0] == '-')) {
    negative = compact[0] == '-';
    digitsStart = 1;
  }
  std::string text = negative ? "-" : "";
  for (size_t i = digitsStart; i < compact.size(); ++i) {
    if (compact[i] < '0' || compact[i] > '9') return {std::nullopt, nextColumn};
    text += compact[i];
  }
  if (text.empty() || text == "-") return {0, nextColumn};
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return {std::nullopt, nextColumn};
  if (target == IntTarget::int32 &&
      (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()))
    return {std::nullopt, nextColumn};
  return {value, nextColumn};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t width = data[0] % 32;
  const IntTarget target = (data[1] & 1) != 0 ? IntTarget::int64 : IntTarget::int32;
  const size_t column = data[2];
  const std::string_view row(reinterpret_cast<const char*>(data) + 3, size - 3);

  railconv::IntFieldRead read = railconv::readIntField(row, column, width, target);

  if (read.value && target == IntTarget::int32 &&
      (*read.value < std::numeric_limits<int32_t>::min() ||
       *read.value > std::numeric_limits<int32_t>::max())) {
    finding("value %lld out of range of a 32-bit target", static_cast<long long>(*read.value));
  }
  bool afterComma = read.nextColumn >= column + 1 && read.nextColumn <= column + width &&
                    read.nextColumn - 1 < row.size() && row[read.nextColumn - 1] == ',';
  if (read.nextColumn != column + width && !afterComma) {
    finding("next column %zu for a field of width %zu at column %zu", read.nextColumn, width,
            column);
  }

  Expected expected = expectedRead(row, column, width, target);
  // The next column of an invalid field is never used (the run stops), so it may be either.
  bool nextColumnAgrees = read.nextColumn == expected.nextColumn ||
                          (!expected.value && read.nextColumn == column + width);
  if (!nextColumnAgrees || read.value.has_value() != expected.value.has_value() ||
      (read.value && *read.value != *expected.value)) {
    std::string_view field = column < row.size() ? row.substr(column, width) : std::string_view{};
    finding(
        "field '%s' (width %zu, column %zu, %s target): read %s%lld next %zu, expected %s%lld next "
        "%zu",
        shown(field).c_str(), width, column, target == IntTarget::int32 ? "32-bit" : "64-bit",
        read.value ? "" : "invalid ", static_cast<long long>(read.value.value_or(0)),
        read.nextColumn, expected.value ? "" : "invalid ",
        static_cast<long long>(expected.value.value_or(0)), expected.nextColumn);
  }
  return 0;
}
