// List-directed reading on arbitrary bytes, through a RecordReader over a StringSource:
//   - the title: one 120-byte character value;
//   - the header: seven signed 32-bit integers;
//   - the title and then the header from the same unit, as a railway data file begins;
//   - parseListInteger on the bytes as one token.
// Failure 24 (end of the unit) and 64 (a value that is not a number or does not fit) are
// normal outcomes of the header; the title cannot fail conversion, so only 24 is normal there.
// Anything else is a finding. Where the input is simple enough to read by hand (the first value
// of the title; headers of plain decimal tokens and blanks), the values are checked too.
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "textio/list_input.h"

namespace {

using railconv::ListTarget;
using railconv::RecordReader;
using railconv::RunFailure;
using railconv::fuzz::finding;
using railconv::fuzz::shown;

constexpr int kUnit = 10;
const char* const kPath = "/fuzz/railway.txt";

RecordReader readerOver(std::string_view bytes) {
  return RecordReader(std::make_unique<railconv::StringSource>(std::string(bytes)),
                      railconv::UnitId{kUnit, kPath});
}

std::optional<int32_t> plainInteger(std::string_view token) {
  size_t start = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
  if (start == token.size()) return std::nullopt;
  for (size_t i = start; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
  }
  std::string_view digits = token[0] == '+' ? token.substr(1) : token;
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Reads the title from `reader`; false when the read ended the unit.
bool checkTitle(RecordReader& reader, const std::vector<std::string_view>& rows) {
  std::array<char, 120> title;
  title.fill('\x01');
  const ListTarget targets[] = {std::span<char>(title)};
  try {
    railconv::readListValues(reader, targets);
  } catch (const RunFailure& failure) {
    if (failure.number() != railconv::kEndOfFile) {
      finding("title read ended with failure %d", failure.number());
    }
    railconv::fuzz::checkFailureUnit(failure, kUnit, kPath);
    return false;
  }
  // The first value stands in the first row that holds anything but blanks.
  for (std::string_view row : rows) {
    size_t start = row.find_first_not_of(' ');
    if (start == std::string_view::npos) continue;
    size_t end = row.find_first_of(" ,/", start);
    std::string_view token = row.substr(start, end == std::string_view::npos ? end : end - start);
    if (token.empty() || token[0] == '\'' || token[0] == '"' ||
        token.find('*') != std::string_view::npos) {
      return true;  // a null value, a slash, a quoted value or a repeat form
    }
    for (size_t i = 0; i < title.size(); ++i) {
      char expected = i < token.size() ? token[i] : ' ';
      if (title[i] != expected) {
        finding("title from token '%s': byte %zu is 0x%02X", shown(token).c_str(), i,
                static_cast<unsigned char>(title[i]));
      }
    }
    return true;
  }
  finding("title read succeeded on a unit with no value in it");
}

struct HeaderOutcome {
  int failure = 0;  // 0 when the seven values were read
  std::array<int32_t, 7> values{};
};

// The outcome for rows made only of decimal tokens, signs and blanks; nothing otherwise.
std::optional<HeaderOutcome> plainHeader(const std::vector<std::string_view>& rows) {
  HeaderOutcome outcome;
  size_t count = 0;
  for (std::string_view row : rows) {
    if (row.find_first_not_of("0123456789+- ") != std::string_view::npos) return std::nullopt;
    size_t position = 0;
    while (position < row.size()) {
      size_t start = row.find_first_not_of(' ', position);
      if (start == std::string_view::npos) break;
      size_t end = row.find(' ', start);
      if (end == std::string_view::npos) end = row.size();
      std::optional<int32_t> value = plainInteger(row.substr(start, end - start));
      if (!value) {
        outcome.failure = railconv::kConversionError;
        return outcome;
      }
      outcome.values[count++] = *value;
      if (count == outcome.values.size()) return outcome;
      position = end;
    }
  }
  outcome.failure = railconv::kEndOfFile;
  return outcome;
}

std::array<int32_t, 7> sentinels() {
  std::array<int32_t, 7> values;
  for (size_t i = 0; i < values.size(); ++i) values[i] = -1000000007 + static_cast<int32_t>(i);
  return values;
}

// Reads seven integers from `reader`; returns the failure number, or 0.
int readSeven(RecordReader& reader, std::array<int32_t, 7>& values) {
  const ListTarget targets[] = {&values[0], &values[1], &values[2], &values[3],
                                &values[4], &values[5], &values[6]};
  try {
    railconv::readListValues(reader, targets);
  } catch (const RunFailure& failure) {
    if (failure.number() != railconv::kEndOfFile &&
        failure.number() != railconv::kConversionError) {
      finding("header read ended with failure %d", failure.number());
    }
    railconv::fuzz::checkFailureUnit(failure, kUnit, kPath);
    return failure.number();
  }
  return 0;
}

void checkHeader(std::string_view bytes, const std::vector<std::string_view>& rows) {
  RecordReader reader = readerOver(bytes);
  std::array<int32_t, 7> values = sentinels();
  int failure = readSeven(reader, values);
  std::optional<HeaderOutcome> expected = plainHeader(rows);
  if (!expected) return;
  if (failure != expected->failure) {
    finding("plain header: failure %d, expected %d", failure, expected->failure);
  }
  if (failure == 0 && values != expected->values) {
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] != expected->values[i]) {
        finding("plain header: value %zu is %d, expected %d", i + 1, values[i],
                expected->values[i]);
      }
    }
  }
}

void checkListInteger(std::string_view token) {
  std::optional<int32_t> value = railconv::parseListInteger(token);
  if (value && token.find_first_not_of("0123456789+-.eEdD") != std::string_view::npos) {
    finding("token '%s' read as integer %d", shown(token).c_str(), *value);
  }
  bool plainForm =
      !token.empty() && token.find_first_not_of("0123456789+-") == std::string_view::npos;
  if (!plainForm) return;
  std::optional<int32_t> expected = plainInteger(token);
  if (value != expected) {
    finding("token '%s' read as %s%d, expected %s%d", shown(token).c_str(), value ? "" : "nothing ",
            value.value_or(0), expected ? "" : "nothing ", expected.value_or(0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> rows = railconv::fuzz::splitRows(bytes);
  {
    // The title, then the header from the same unit, as a railway data file begins.
    RecordReader reader = readerOver(bytes);
    if (checkTitle(reader, rows)) {
      std::array<int32_t, 7> values = sentinels();
      readSeven(reader, values);
    }
  }
  checkHeader(bytes, rows);
  if (size <= 64) checkListInteger(bytes);
  return 0;
}
