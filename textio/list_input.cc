/*
 * Fills integer and character targets in order from separated values, reading rows until the
 * targets are used up or a slash ends the list. The reader keeps its place in the row and in the
 * targets; commas and bare repeat counts can advance the target index without storing anything.
 * Unquoted text is cut out first, split into count and value, then stored by the target's type.
 * Integer text goes through a digit parser, which hands anything but plain digits to the decimal
 * parser.
 */
#include "textio/list_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace railconv {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isExponentMark(char c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}
bool endsUnquotedValue(char c) {
  return c == ' ' || c == ',' || c == '/';
}

std::optional<int32_t> fitInt32(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

// A decimal number with a point or an exponent: digits with an optional point, then an
// optional exponent with its own sign. Returns its value truncated toward zero.
std::optional<int32_t> parseRealAsInteger(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  std::string normal;
  size_t i = 0;
  size_t mantissaDigits = 0;
  for (; i < token.size() && isDigit(token[i]); ++i, ++mantissaDigits) normal += token[i];
  if (i < token.size() && token[i] == '.') {
    normal += token[i++];
    for (; i < token.size() && isDigit(token[i]); ++i, ++mantissaDigits) normal += token[i];
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < token.size() && isExponentMark(token[i])) {
    // strtod does not know the D exponent mark, so each mark becomes "e": "1.5D2" turns into
    // "1.5e2" and gives 150.
    normal += 'e';
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) normal += token[i++];
    size_t exponentDigits = 0;
    for (; i < token.size() && isDigit(token[i]); ++i, ++exponentDigits) normal += token[i];
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != token.size()) return std::nullopt;
  // The text is plain decimal by now (the program never changes the numeric locale);
  // a value out of double range reads as infinity (then too large) or as nearly zero.
  char* end = nullptr;
  double value = std::strtod(normal.c_str(), &end);
  if (end != normal.c_str() + normal.size()) return std::nullopt;
  double truncated = std::trunc(negative ? -value : value);
  // Checked after truncation, so 2147483647.9 still passes as 2147483647. The cast below is
  // undefined for values outside this range.
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) return std::nullopt;
  return static_cast<int32_t>(truncated);
}

// The parts of one unquoted item: an optional repeat count and the value text after it.
struct ListItem {
  uint64_t repeat = 1;
  bool isRepeatForm = false;
  std::string_view value;
};

// Splits "3*7" into count 3 and value "7", and "2*" into count 2 and an empty value. Without a
// count of at least 1 before the star, the whole token stays the value: "0*5" then fails as an
// integer but is plain text for a character target.
ListItem splitRepeat(std::string_view token) {
  size_t star = token.find('*');
  if (star == std::string_view::npos || star == 0) return {1, false, token};
  uint64_t repeat = 0;
  for (size_t i = 0; i < star; ++i) {
    if (!isDigit(token[i])) return {1, false, token};
    // Counts beyond any number of targets need not be exact.
    repeat = std::min<uint64_t>(repeat * 10 + static_cast<uint64_t>(token[i] - '0'), 1u << 30);
  }
  if (repeat == 0) return {1, false, token};
  return {repeat, true, token.substr(star + 1)};
}

// Keeps the left end of a long value: "ABCDE" into 3 bytes gives "ABC", where readCharField gives
// "CDE".
void assignCharacters(std::span<char> target, std::string_view value) {
  for (size_t i = 0; i < target.size(); ++i) target[i] = i < value.size() ? value[i] : ' ';
}

class ListReader {
 public:
  ListReader(RecordReader& reader, std::span<const ListTarget> targets)
      : reader_(reader), targets_(targets) {}

  void read() {
    // With no targets, not even one row is read.
    while (next_ < targets_.size()) {
      row_ = reader_.readRow();
      position_ = 0;
      if (readItemsOfRow() == Outcome::slash) return;
    }
  }

 private:
  enum class Outcome { rowDone, slash };

  Outcome readItemsOfRow() {
    while (position_ < row_.size() && next_ < targets_.size()) {
      char c = row_[position_];
      if (c == ' ') {
        ++position_;
      } else if (c == ',') {
        // In "1,,3" the first comma only closes the 1; the second finds no value before it and
        // skips the second target, so 3 goes to the third.
        if (!valueBeforeComma_) ++next_;  // a null value
        valueBeforeComma_ = false;
        ++position_;
      } else if (c == '/') {
        return Outcome::slash;
      } else {
        readValue();
        valueBeforeComma_ = true;
      }
    }
    return Outcome::rowDone;
  }

  bool nextTargetIsCharacter() const {
    return std::holds_alternative<std::span<char>>(targets_[next_]);
  }

  void readValue() {
    char c = row_[position_];
    // A mark is special only for a character target; for an integer it stays in the token, which
    // then fails to convert.
    if ((c == '\'' || c == '"') && nextTargetIsCharacter()) {
      std::string value = readQuoted(c);
      assignCharacters(std::get<std::span<char>>(targets_[next_]), value);
      ++next_;
      return;
    }
    size_t start = position_;
    while (position_ < row_.size() && !endsUnquotedValue(row_[position_])) ++position_;
    ListItem item = splitRepeat(row_.substr(start, position_ - start));
    if (item.isRepeatForm && item.value.empty()) {
      // Capped at the targets left, so next_ never passes the end of the span.
      next_ += std::min<uint64_t>(item.repeat, targets_.size() - next_);  // null values
      return;
    }
    for (uint64_t r = 0; r < item.repeat && next_ < targets_.size(); ++r) assign(item.value);
  }

  void assign(std::string_view value) {
    const ListTarget& target = targets_[next_++];
    if (auto* integer = std::get_if<int32_t*>(&target)) {
      std::optional<int32_t> parsed = parseListInteger(value);
      // This call must not return, because the next statement dereferences the empty result.
      if (!parsed) reader_.failConversion();
      **integer = *parsed;
    } else {
      assignCharacters(std::get<std::span<char>>(target), value);
    }
  }

  // A value between marks; a doubled mark stands for one, and the value may go on over
  // further rows. Leaves the position after the closing mark.
  std::string readQuoted(char mark) {
    // Collected in its own string because the value may span rows while row_ is replaced. Rows are
    // joined with nothing between them, and a mark that is the last byte of a row closes the
    // value.
    std::string value;
    ++position_;
    for (;;) {
      while (position_ < row_.size()) {
        char c = row_[position_++];
        if (c != mark) {
          value += c;
        } else if (position_ < row_.size() && row_[position_] == mark) {
          value += mark;
          ++position_;
        } else {
          return value;
        }
      }
      row_ = reader_.readRow();
      position_ = 0;
    }
  }

  RecordReader& reader_;
  std::span<const ListTarget> targets_;
  std::string_view row_;
  size_t position_ = 0;
  size_t next_ = 0;
  // Survives row ends, so a comma that opens the row after a value closes that value and does not
  // count as null.
  bool valueBeforeComma_ = false;
};

}  // namespace

std::optional<int32_t> parseListInteger(std::string_view token) {
  std::string_view digits = token;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  bool allDigits = true;
  for (char c : digits) allDigits = allDigits && isDigit(c);
  // Passes the token with its sign, since the decimal parser strips the sign itself.
  if (!allDigits) return parseRealAsInteger(token);
  int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // Lets 2147483648 through so that -2147483648 can be read; fitInt32 refuses the positive one.
    // Stopping here also keeps a long run of digits from overflowing 64 bits.
    if (value > 2147483648LL) return std::nullopt;
  }
  return fitInt32(negative ? -value : value);
}

void readListValues(RecordReader& reader, std::span<const ListTarget> targets) {
  ListReader(reader, targets).read();
}

}  // namespace railconv
