#include "textio/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace railconv {
namespace {

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// minDigits counts digits without the sign: -7 with 3 digits is -007, four columns, so width 3
// gives asterisks and width 5 one leading blank.
struct IntCase {
  int64_t value;
  int width;
  int minDigits;
  const char* expected;
};

TEST(AppendZeroPaddedInt, IwAndIwm) {
  // The magnitude of kInt64Min, 9223372036854775808, is one more than an int64 can hold, so simply
  // negating the value would overflow.
  const IntCase cases[] = {
      // Iw is Iw.1.
      {123, 5, 1, "  123"},
      {-5, 3, 1, " -5"},
      {0, 1, 1, "0"},
      {0, 5, 1, "    0"},
      {7, 1, 1, "7"},
      {99999, 5, 1, "99999"},
      {-9999, 5, 1, "-9999"},
      {100000, 5, 1, "*****"},
      {123456, 5, 1, "*****"},
      {-10000, 5, 1, "*****"},
      {10, 1, 1, "*"},
      {-1, 1, 1, "*"},
      {-1, 2, 1, "-1"},
      {2147483647, 10, 1, "2147483647"},
      {-2147483648LL, 10, 1, "**********"},
      {kInt64Max, 19, 1, "9223372036854775807"},
      {kInt64Min, 20, 1, "-9223372036854775808"},
      {kInt64Min, 19, 1, "*******************"},
      {kInt64Min, 12, 1, "************"},
      {kInt64Min, 24, 1, "    -9223372036854775808"},
      // Iw.m.
      {7, 4, 4, "0007"},
      {12345, 4, 4, "****"},
      {-7, 3, 3, "***"},
      {-7, 5, 3, " -007"},
      {7, 2, 2, "07"},
      {0, 3, 3, "000"},
      {0, 2, 2, "00"},
      {123, 10, 10, "0000000123"},
      {-123, 10, 10, "**********"},
      {-123, 11, 10, "-0000000123"},
      {12345678, 8, 8, "12345678"},
      {123456789, 8, 8, "********"},
      {42, 6, 4, "  0042"},
      {kInt64Min, 25, 22, "  -0009223372036854775808"},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "I" << c.width << "." << c.minDigits << " of " << c.value);
    // The functions append, so the leading mark must still be there afterwards.
    std::string out = "<";
    appendZeroPaddedInt(out, c.value, c.width, c.minDigits);
    EXPECT_EQ(out, std::string("<") + c.expected);
  }
}

// The field needs room for the decimals, the point, the integer digits and a sign if negative:
// 100.0 with 7 decimals takes 11 columns and overflows 10.
struct FixedCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

TEST(AppendFixed, FwdExamples) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Scaled by 10^7, 0.01171875 is 117187.5 and goes up to the even 117188, while 0.03515625 is
  // 351562.5 and goes down to 351562. The width is judged after rounding: 99.99999996 becomes
  // 100.0000000, too wide for 10 columns.
  const FixedCase cases[] = {
      {35.68122222, 10, 7, "35.6812222"},
      {139.7671051, 11, 7, "139.7671051"},
      {-35.5, 11, 7, "-35.5000000"},
      {100.0, 10, 7, "**********"},
      {-139.5, 11, 7, "***********"},
      {-139.5, 12, 7, "-139.5000000"},
      {9.99999999999, 10, 7, "10.0000000"},
      {99.99999996, 10, 7, "**********"},
      {99.99999994, 10, 7, "99.9999999"},
      {0.0, 10, 7, " 0.0000000"},
      {1.0, 10, 7, " 1.0000000"},
      // Exact ties go to the even last digit; the value is the double's exact value.
      {0.01171875, 10, 7, " 0.0117188"},
      {0.03515625, 10, 7, " 0.0351562"},
      {-0.01171875, 10, 7, "-0.0117188"},
      {-0.03515625, 10, 7, "-0.0351562"},
      {0.125, 6, 2, "  0.12"},
      {0.375, 6, 2, "  0.38"},
      {2.5, 4, 0, "  2."},
      {3.5, 4, 0, "  4."},
      {-2.5, 4, 0, " -2."},
      // Decimal texts that look like ties but are not, as doubles.
      {0.15, 4, 1, " 0.1"},    // 0.1499999...
      {0.35, 4, 1, " 0.3"},    // 0.3499999...
      {2.675, 5, 2, " 2.67"},  // 2.67499999...
      {1.005, 5, 2, " 1.00"},  // 1.00499999...
      {0.45, 4, 1, " 0.5"},    // 0.4500000000000000111...
      // The "0." rule: the zero before the point goes only when the field needs its column.
      {-0.5, 10, 7, "-0.5000000"},
      {0.5, 9, 7, "0.5000000"},
      {0.5, 8, 7, ".5000000"},
      {0.5, 7, 7, "*******"},
      {-0.5, 9, 7, "-.5000000"},
      {-0.5, 8, 7, "********"},
      {0.99999999, 8, 7, "********"},  // rounds to 1.0000000
      {0.99999996, 8, 7, "********"},
      {0.99999994, 8, 7, ".9999999"},
      {0.0, 2, 0, "0."},
      {0.4, 1, 0, "."},
      {-0.00000004, 10, 7, "-0.0000000"},  // a negative value keeps its sign
      {5e-324, 10, 7, " 0.0000000"},
      {-5e-324, 11, 7, " -0.0000000"},
      {2.2250738585072014e-308, 10, 7, " 0.0000000"},
      // No decimals; many decimals.
      {123.0, 5, 0, " 123."},
      {123.5, 4, 0, "124."},
      {0.123456789012345, 13, 10, " 0.1234567890"},
      {1.0 / 3.0, 12, 10, "0.3333333333"},
      // Large values, near and beyond the exact fast path.
      {9007199254740991.0, 19, 1, " 9007199254740991.0"},
      {9007199254740992.0, 20, 1, "  9007199254740992.0"},
      {-9007199254740994.0, 20, 2, "-9007199254740994.00"},
      {1e300, 10, 7, "**********"},
      {1e22, 26, 2, "10000000000000000000000.00"},
      {nan, 10, 7, "**********"},
      {inf, 10, 7, "**********"},
      {-inf, 11, 7, "***********"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "F" << c.width << "." << c.decimals << " of " << std::hexfloat << c.value);
    std::string fast = "<";
    appendFixed(fast, c.value, c.width, c.decimals);
    EXPECT_EQ(fast, std::string("<") + c.expected);
    std::string slow = "<";
    appendFixedByPrintf(slow, c.value, c.width, c.decimals);
    EXPECT_EQ(slow, std::string("<") + c.expected);
  }
}

// The exact fast path against the C library's conversion, on the values the track files
// write (coordinates ÷ 36000) and on random doubles of sensible size.
TEST(AppendFixed, MatchesPrintfOnRandomValues) {
  // The fixed seed gives the same values on each run, so a mismatch can be reproduced.
  std::mt19937_64 random(20240601);
  std::string fast;
  std::string slow;
  int mismatches = 0;
  auto compare = [&](double value) {
    for (int width : {10, 11}) {
      fast.clear();
      slow.clear();
      appendFixed(fast, value, width, 7);
      appendFixedByPrintf(slow, value, width, 7);
      // Each mismatch is counted, but no more than ten are printed.
      if (fast != slow && ++mismatches <= 10) {
        ADD_FAILURE() << "F" << width << ".7 of " << std::hexfloat << value << ": \"" << fast
                      << "\" against \"" << slow << "\"";
      }
    }
  };
  for (int i = 0; i < 1500000; ++i) {
    // The low 32 bits become a signed number, so the quotients reach about 59652 on either side of
    // zero. Width 11 has room for three integer digits at most, and larger values must give
    // asterisks from both functions.
    auto n = static_cast<int32_t>(static_cast<uint32_t>(random()));
    compare(static_cast<double>(n) / 36000.0);
  }
  for (int i = 0; i < 1500000; ++i) {
    // Sign and mantissa at random, exponent from 2^-30 to 2^12.
    uint64_t bits = random();
    uint64_t exponent = 1023 - 30 + (bits >> 52) % 43;
    // The mask keeps the sign bit and the 52 mantissa bits and clears the exponent for the new
    // one.
    bits = (bits & 0x800FFFFFFFFFFFFFULL) | (exponent << 52);
    compare(std::bit_cast<double>(bits));
  }
  for (int i = 0; i < 20000; ++i) {
    // Odd multiples of 1/256: the only doubles whose 7-decimal rounding is an exact tie.
    auto k = static_cast<int64_t>(random() % 200000) - 100000;
    // 10^7 / 256 is 5^7 / 2, so an odd multiple scaled by 10^7 ends in exactly one half. k = 1
    // gives 3/256, the 0.01171875 of the table.
    compare(static_cast<double>(2 * k + 1) / 256.0);
  }
  EXPECT_EQ(mismatches, 0);
}

// A float's digits are those of the double it widens to, for every number of decimals: floats
// at random over their whole range (infinities and NaNs among them), the longitudes of the
// track files, and the ties of binary fractions.
TEST(FormatFixed, AFloatGivesTheDigitsOfItsDouble) {
  std::mt19937_64 random(20270103);
  int mismatches = 0;
  auto compare = [&](float value, int decimals) {
    for (int width : {11, 24}) {
      char fromFloat[24];
      char fromDouble[24];
      formatFixed(fromFloat, value, width, decimals);
      formatFixed(fromDouble, static_cast<double>(value), width, decimals);
      std::string_view got(fromFloat, static_cast<size_t>(width));
      std::string_view wanted(fromDouble, static_cast<size_t>(width));
      if (got != wanted && ++mismatches <= 10) {
        ADD_FAILURE() << "F" << width << "." << decimals << " of " << std::hexfloat << value
                      << ": \"" << got << "\" against \"" << wanted << "\"";
      }
    }
  };
  for (int i = 0; i < 200000; ++i) {
    compare(std::bit_cast<float>(static_cast<uint32_t>(random())), static_cast<int>(i % 11));
  }
  for (int i = 0; i < 300000; ++i) {
    auto n = static_cast<int32_t>(static_cast<uint32_t>(random()) >> (i % 2 == 0 ? 9 : 0));
    compare(static_cast<float>(n / 36000.0), 7);
  }
  for (int i = 0; i < 20000; ++i) {
    auto k = static_cast<int32_t>(random() % 200000) - 100000;
    compare(static_cast<float>(2 * k + 1) / 256.0f, 7);
    compare(static_cast<float>(2 * k + 1) / 8.0f, 2);
  }
  EXPECT_EQ(mismatches, 0);
}

// A value given in units of its last decimal is laid out as the value itself would be.
TEST(FormatFixed, UnitsAreLaidOutAsTheValue) {
  struct Case {
    bool negative;
    uint64_t units;
    int width;
    int decimals;
    std::string_view text;
  };
  const Case cases[] = {
      {false, 1'399'999'999, 11, 7, "139.9999999"},
      {true, 278, 10, 7, "-0.0000278"},
      {false, 0, 10, 7, " 0.0000000"},
      {false, 123'4567'890, 10, 7, "**********"},
      {true, 5, 3, 1, "-.5"},
      {false, 42, 4, 0, " 42."},
  };
  for (const Case& c : cases) {
    char text[16];
    char* end = formatFixedUnits(text, c.negative, c.units, c.width, c.decimals);
    EXPECT_EQ(std::string_view(text, static_cast<size_t>(end - text)), c.text);
  }
}

}  // namespace
}  // namespace railconv
