#include "textio/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace railconv {
namespace {

using number_format_detail::FixedShape;
using number_format_detail::fixedShapeOf;

__extension__ typedef unsigned __int128 uint128;

constexpr uint64_t kPowersOfTen[] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};

void appendAsterisks(std::string& out, int width) {
  out.append(static_cast<size_t>(width), '*');
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly four digits of `value` (below 10000) ending at `end`.
void writeFourDigits(uint32_t value, char* end) {
  const char* high = kDigitPairs + 2 * (value / 100);
  const char* low = kDigitPairs + 2 * (value % 100);
  end[-4] = high[0];
  end[-3] = high[1];
  end[-2] = low[0];
  end[-1] = low[1];
}

// Digits of `value`, most significant first, into the end of `buffer`; returns the count.
// The low eight digits are made in two independent halves: this runs for every point.
int writeDigits(uint64_t value, char* bufferEnd) {
  char* p = bufferEnd;
  if (value >= 100000000) {
    uint32_t low = static_cast<uint32_t>(value % 100000000);
    value /= 100000000;
    writeFourDigits(low / 10000, p - 4);
    writeFourDigits(low % 10000, p);
    p -= 8;
  }
  while (value >= 100) {
    const char* pair = kDigitPairs + 2 * (value % 100);
    value /= 100;
    *--p = pair[1];
    *--p = pair[0];
  }
  if (value >= 10) {
    *--p = kDigitPairs[2 * value + 1];
    *--p = kDigitPairs[2 * value];
  } else {
    *--p = static_cast<char>('0' + value);
  }
  return static_cast<int>(bufferEnd - p);
}

// Lays out sign, integer digits, point and decimals right-aligned in `width` bytes at `dest`.
void formatFixedText(char* dest, bool negative, std::string_view integerDigits,
                     std::string_view decimalDigits, int width) {
  bool integerIsZero = integerDigits.find_first_not_of('0') == std::string_view::npos;
  if (integerIsZero) integerDigits = {};
  size_t length = (negative ? 1 : 0) + integerDigits.size() + 1 + decimalDigits.size();
  bool leadingZero = integerIsZero && length + 1 <= static_cast<size_t>(width);
  if (leadingZero) ++length;
  if (length > static_cast<size_t>(width)) {
    std::fill(dest, dest + width, '*');
    return;
  }
  char* p = std::fill_n(dest, static_cast<size_t>(width) - length, ' ');
  if (negative) *p++ = '-';
  if (leadingZero) *p++ = '0';
  p = std::copy(integerDigits.begin(), integerDigits.end(), p);
  *p++ = '.';
  std::copy(decimalDigits.begin(), decimalDigits.end(), p);
}

int digitCount(uint64_t value) {
  int count = 1;
  while (count < 20 && value >= kPowersOfTen[count]) ++count;
  return count;
}

// Sign, integer digits (a lone "0" only where the field has room), point and `Decimals`
// digits of `fraction`, right-aligned in `width` bytes at `dest`, written in place from the
// right: this runs for every point of every track file. The decimals are a constant so that
// their digits come without division instructions.
template <int Decimals>
void layoutFixed(char* dest, bool negative, uint64_t integerPart, uint64_t fraction, int width) {
  int integerCount = integerPart == 0 ? 0 : digitCount(integerPart);
  const FixedShape shape = fixedShapeOf(negative, integerCount, Decimals, width);
  if (!shape.fits) {
    std::fill(dest, dest + width, '*');
    return;
  }
  const bool leadingZero = shape.leadingZero;
  char* p = dest + width;
  int i = 0;
  for (; i + 2 <= Decimals; i += 2) {
    const char* pair = kDigitPairs + 2 * (fraction % 100);
    fraction /= 100;
    *--p = pair[1];
    *--p = pair[0];
  }
  if (i < Decimals) *--p = static_cast<char>('0' + fraction % 10);
  *--p = '.';
  if (integerCount > 0) {
    writeDigits(integerPart, p);
    p -= integerCount;
  } else if (leadingZero) {
    *--p = '0';
  }
  if (negative) *--p = '-';
  std::fill(dest, p, ' ');
}

// `rounded` is the value in units of the last decimal; the split into integer part and
// decimals divides by a constant.
template <int Decimals>
void splitAndLayoutFixed(char* dest, bool negative, uint128 rounded, int width) {
  constexpr uint64_t unit = kPowersOfTen[Decimals];
  if ((rounded >> 64) == 0) {  // the usual case, without 128-bit division
    uint64_t narrow = static_cast<uint64_t>(rounded);
    layoutFixed<Decimals>(dest, negative, narrow / unit, narrow % unit, width);
  } else {
    layoutFixed<Decimals>(dest, negative, static_cast<uint64_t>(rounded / unit),
                          static_cast<uint64_t>(rounded % unit), width);
  }
}

template <size_t... Decimals>
constexpr auto fixedLayoutsFor(std::index_sequence<Decimals...>) {
  return std::array{&splitAndLayoutFixed<static_cast<int>(Decimals)>...};
}

// One layout per number of decimals from 0 to 10.
constexpr auto kFixedLayouts = fixedLayoutsFor(std::make_index_sequence<11>{});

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
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(width));
  formatFixed(out.data() + at, value, width, decimals);
}

char* formatFixed(char* dest, double value, int width, int decimals) {
  double magnitude = std::fabs(value);
  // The exact path covers values below 2^53 with up to 10 decimals: mantissa times 10^d
  // then stays below 2^87 and fits 128 bits. Anything else goes the slow exact way.
  if (!(magnitude < 9007199254740992.0) || decimals < 0 || decimals > 10) {
    std::string text;
    appendFixedByPrintf(text, value, width, decimals);
    return std::copy(text.begin(), text.end(), dest);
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
  // Through the same layouts as a float's value and the track files' latitudes, so that the
  // comparison with printf covers them.
  if ((rounded >> 64) == 0) {
    return formatFixedUnits(dest, negative, static_cast<uint64_t>(rounded), width, decimals);
  }
  kFixedLayouts[static_cast<size_t>(decimals)](dest, negative, rounded, width);
  return dest + width;
}

char* formatFixedUnitsByTable(char* dest, bool negative, uint64_t units, int width, int decimals) {
  kFixedLayouts[static_cast<size_t>(decimals)](dest, negative, units, width);
  return dest + width;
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
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(width));
  formatFixedText(out.data() + at, negative, integerDigits, decimalDigits, width);
}

}  // namespace railconv
