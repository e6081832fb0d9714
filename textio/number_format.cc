#include "textio/number_format.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace railconv {
namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr uint64_t kPowersOfTen[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000ULL};

void appendAsterisks(std::string& out, int width) {
  out.append(static_cast<size_t>(width), '*');
}

// Digits of `value`, most significant first, into the end of `buffer`; returns the count.
int writeDigits(uint64_t value, char* bufferEnd) {
  int count = 0;
  do {
    *--bufferEnd = static_cast<char>('0' + value % 10);
    value /= 10;
    ++count;
  } while (value != 0);
  return count;
}

// Lays out sign, integer digits, point and decimals right-aligned in the field.
void appendFixedText(std::string& out, bool negative, std::string_view integerDigits,
                     std::string_view decimalDigits, int width) {
  bool integerIsZero = integerDigits.find_first_not_of('0') == std::string_view::npos;
  if (integerIsZero) integerDigits = {};
  size_t length = (negative ? 1 : 0) + integerDigits.size() + 1 + decimalDigits.size();
  bool leadingZero = integerIsZero && length + 1 <= static_cast<size_t>(width);
  if (leadingZero) ++length;
  if (length > static_cast<size_t>(width)) {
    appendAsterisks(out, width);
    return;
  }
  out.append(static_cast<size_t>(width) - length, ' ');
  if (negative) out += '-';
  if (leadingZero) out += '0';
  out.append(integerDigits);
  out += '.';
  out.append(decimalDigits);
}

}  // namespace

void appendZeroPaddedInt(std::string& out, int64_t value, int width, int minDigits) {
  bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[20];
  int count = writeDigits(magnitude, digits + sizeof digits);
  int shown = count < minDigits ? minDigits : count;
  int length = shown + (negative ? 1 : 0);
  if (length > width) {
    appendAsterisks(out, width);
    return;
  }
  out.append(static_cast<size_t>(width - length), ' ');
  if (negative) out += '-';
  out.append(static_cast<size_t>(shown - count), '0');
  out.append(digits + sizeof digits - count, static_cast<size_t>(count));
}

void appendFixed(std::string& out, double value, int width, int decimals) {
  double magnitude = std::fabs(value);
  // The exact path covers values below 2^53 with up to 10 decimals: mantissa times 10^d
  // then stays below 2^87 and fits 128 bits. Anything else goes the slow exact way.
  if (!(magnitude < 9007199254740992.0) || decimals < 0 || decimals > 10) {
    appendFixedByPrintf(out, value, width, decimals);
    return;
  }
  bool negative = value < 0;
  uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  int biasedExponent = static_cast<int>(bits >> 52);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biasedExponent != 0) mantissa |= uint64_t{1} << 52;
  int exponent = (biasedExponent == 0 ? 1 : biasedExponent) - 1075;  // value = mantissa * 2^exp
  uint128 scaled = static_cast<uint128>(mantissa) * kPowersOfTen[decimals];
  uint128 rounded;
  if (exponent >= 0) {
    rounded = scaled << exponent;
  } else if (-exponent >= 128) {
    rounded = 0;  // far below half a unit of the last decimal
  } else {
    int shift = -exponent;
    rounded = scaled >> shift;
    uint128 remainder = scaled & ((uint128{1} << shift) - 1);
    uint128 half = uint128{1} << (shift - 1);
    if (remainder > half || (remainder == half && (rounded & 1) != 0)) ++rounded;
  }
  uint64_t unit = kPowersOfTen[decimals];
  uint64_t integerPart;
  uint64_t fraction;
  if ((rounded >> 64) == 0) {  // the usual case, without 128-bit division
    uint64_t narrow = static_cast<uint64_t>(rounded);
    integerPart = narrow / unit;
    fraction = narrow % unit;
  } else {
    integerPart = static_cast<uint64_t>(rounded / unit);
    fraction = static_cast<uint64_t>(rounded % unit);
  }
  char integerDigits[20];
  int integerCount = writeDigits(integerPart, integerDigits + sizeof integerDigits);
  char decimalDigits[10];
  for (int i = decimals - 1; i >= 0; --i) {
    decimalDigits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  appendFixedText(out, negative,
                  std::string_view(integerDigits + sizeof integerDigits - integerCount,
                                   static_cast<size_t>(integerCount)),
                  std::string_view(decimalDigits, static_cast<size_t>(decimals)), width);
}

void appendFixedByPrintf(std::string& out, double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 0) {
    appendAsterisks(out, width);
    return;
  }
  bool negative = value < 0;
  // glibc prints the exact binary value rounded to nearest, ties to even.
  char text[400];
  int length = std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
  if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
    appendAsterisks(out, width);
    return;
  }
  std::string_view printed(text, static_cast<size_t>(length));
  size_t point = printed.find('.');
  std::string_view integerDigits = printed.substr(0, point);
  std::string_view decimalDigits =
      point == std::string_view::npos ? std::string_view{} : printed.substr(point + 1);
  appendFixedText(out, negative, integerDigits, decimalDigits, width);
}

}  // namespace railconv
