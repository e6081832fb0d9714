// Fixed-width number texts for the row writers; every function appends exactly `width`
// bytes, and a value that does not fit is `width` asterisks.
//
// The layouts go by the names of Fortran's edit descriptors, in which the record layouts are
// given, here and in the writers: Aw is a text field `width` bytes wide; Iw.m an integer
// `width` wide with at least `minDigits` digits; Fw.d a fixed-point number `width` wide with
// `decimals` places.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace railconv {

// Iw.m, an integer: the digits of the magnitude right-aligned, with zeros on their left up to
// `minDigits` digits and "-" directly before them for a negative value; blanks fill the rest.
// Contract: minDigits >= 1.
void appendZeroPaddedInt(std::string& out, int64_t value, int width, int minDigits);

// Fw.d, a fixed-point number: the exact binary value of `value` rounded to `decimals` places, to
// the nearest and on a tie to the even digit. "-" marks a negative value; the "0" before the point
// of a value below 1 is left out only when the field would otherwise overflow.
void appendFixed(std::string& out, double value, int width, int decimals);
// The same into `width` bytes at `dest`; returns the end of the field.
char* formatFixed(char* dest, double value, int width, int decimals);
// The same of a float's exact value (as the double it widens to gives it), in 64-bit
// arithmetic: a float's 24-bit mantissa times 10^10 fits.
inline char* formatFixed(char* dest, float value, int width, int decimals);
// Fw.d of a value already rounded: `units` of the last decimal, "-" before it when
// `negative`. Contract: 0 <= decimals <= 10.
inline char* formatFixedUnits(char* dest, bool negative, uint64_t units, int width, int decimals);

// The same by way of the C library's exact conversion; the reference for appendFixed.
void appendFixedByPrintf(std::string& out, double value, int width, int decimals);

// Inline from here on because every point row of every track file comes through the float
// and the units of seven decimals: the widths are constants where they are called.
char* formatFixedUnitsByTable(char* dest, bool negative, uint64_t units, int width, int decimals);

namespace number_format_detail {

inline constexpr uint64_t kTenToThe[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};

// Whether a fixed-point layout fits `width` bytes, and whether it has a lone "0" before the
// point (only where the field has room for it).
struct FixedShape {
  bool fits;
  bool leadingZero;
};
constexpr FixedShape fixedShapeOf(bool negative, int integerCount, int decimals, int width) {
  const int length = (negative ? 1 : 0) + integerCount + 1 + decimals;
  const bool leadingZero = integerCount == 0 && length + 1 <= width;
  return {length + (leadingZero ? 1 : 0) <= width, leadingZero};
}

// The eight decimal digits of `value` (below 10^8) as the bytes of one word, the first digit in
// its lowest byte: split into halves, pairs and digits in every lane at once, each division by
// a constant a multiply and a shift that is exact over the lane's range.
inline uint64_t eightDigitsLittleEndian(uint32_t value) {
  uint64_t lanes = (value / 10000) | (uint64_t{value % 10000} << 32);
  uint64_t high = ((lanes * 10486) >> 20) & 0x0000007F0000007FULL;  // a lane below 10^4, / 100
  lanes = high | ((lanes - high * 100) << 16);
  high = ((lanes * 103) >> 10) & 0x000F000F000F000FULL;  // a lane below 100, / 10
  lanes = high | ((lanes - high * 10) << 8);
  return lanes + 0x3030303030303030ULL;
}

// Seven decimals and under a thousand before the point: the layout of the table's without
// loops over the decimals or calls.
inline void layoutSevenDecimalsUnderAThousand(char* dest, bool negative, uint32_t integerPart,
                                              uint32_t fraction, int width) {
  int integerCount = integerPart >= 100 ? 3 : integerPart >= 10 ? 2 : integerPart > 0 ? 1 : 0;
  const FixedShape shape = fixedShapeOf(negative, integerCount, 7, width);
  if (!shape.fits) {
    std::fill(dest, dest + width, '*');
    return;
  }
  char* p = dest + width - 8;
  // The fraction's eight digits begin with a 0 (it is below 10^7): the point goes over it.
  uint64_t pointAndDecimals = eightDigitsLittleEndian(fraction);
  if constexpr (std::endian::native == std::endian::little) {
    pointAndDecimals = (pointAndDecimals & ~uint64_t{0xFF}) | '.';
    std::memcpy(p, &pointAndDecimals, 8);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(pointAndDecimals >> (8 * i));
    *p = '.';
  }
  for (int i = 0; i < integerCount; ++i) {
    *--p = static_cast<char>('0' + integerPart % 10);
    integerPart /= 10;
  }
  if (shape.leadingZero) *--p = '0';
  if (negative) *--p = '-';
  while (p > dest) *--p = ' ';
}

// The exact value of a float's magnitude in units of the `decimals`-th decimal (0 to 10),
// rounded to the nearest and on a tie to the even unit; false for a whole number from 2^23
// on, an infinity or a NaN, which the double's way lays out.
inline bool roundedUnitsOfFloat(float value, int decimals, uint64_t& units) {
  uint32_t bits = std::bit_cast<uint32_t>(std::fabs(value));
  int biasedExponent = static_cast<int>(bits >> 23);
  uint64_t mantissa = bits & ((uint32_t{1} << 23) - 1);
  if (biasedExponent != 0) mantissa |= uint64_t{1} << 23;
  int shift = 150 - (biasedExponent == 0 ? 1 : biasedExponent);  // value = mantissa / 2^shift
  if (shift <= 0) return false;
  units = 0;
  if (shift < 64) {  // from 2^64 on the value is far below half a unit of the last decimal
    uint64_t scaled = mantissa * kTenToThe[decimals];
    units = scaled >> shift;
    uint64_t remainder = scaled & ((uint64_t{1} << shift) - 1);
    uint64_t half = uint64_t{1} << (shift - 1);
    if (remainder > half || (remainder == half && (units & 1) != 0)) ++units;
  }
  return true;
}

}  // namespace number_format_detail

inline char* formatFixedUnits(char* dest, bool negative, uint64_t units, int width, int decimals) {
  constexpr uint64_t kSevenDecimals = number_format_detail::kTenToThe[7];
  if (decimals == 7 && units < 1000 * kSevenDecimals) {
    number_format_detail::layoutSevenDecimalsUnderAThousand(
        dest, negative, static_cast<uint32_t>(units / kSevenDecimals),
        static_cast<uint32_t>(units % kSevenDecimals), width);
    return dest + width;
  }
  return formatFixedUnitsByTable(dest, negative, units, width, decimals);
}

inline char* formatFixed(char* dest, float value, int width, int decimals) {
  uint64_t units = 0;
  if (decimals < 0 || decimals > 10 ||
      !number_format_detail::roundedUnitsOfFloat(value, decimals, units)) {
    return formatFixed(dest, static_cast<double>(value), width, decimals);
  }
  return formatFixedUnits(dest, value < 0, units, width, decimals);
}

}  // namespace railconv
