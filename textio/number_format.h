// Fixed-width number texts for the row writers; every function appends exactly `width`
// bytes, and a value that does not fit is `width` asterisks.
//
// The layouts go by the names of Fortran's edit descriptors, in which the record layouts are
// given, here and in the writers: Aw is a text field `width` bytes wide; Iw.m an integer
// `width` wide with at least `minDigits` digits; Fw.d a fixed-point number `width` wide with
// `decimals` places.
#pragma once

#include <cstdint>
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
char* formatFixed(char* dest, float value, int width, int decimals);
// Fw.d of a value already rounded: `units` of the last decimal, "-" before it when
// `negative`. Contract: 0 <= decimals <= 10.
char* formatFixedUnits(char* dest, bool negative, uint64_t units, int width, int decimals);

// The same by way of the C library's exact conversion; the reference for appendFixed.
void appendFixedByPrintf(std::string& out, double value, int width, int decimals);

}  // namespace railconv
