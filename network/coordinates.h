// Coordinates of the railway data file: whole tenths of an arc-second, latitude and longitude
// alike, and the two forms the outputs show them in.
#pragma once

#include <cstdint>

namespace railconv {

inline constexpr int32_t kTenthsPerDegree = 36000;
inline constexpr int32_t kTenthsPerMinute = 600;
inline constexpr int32_t kTenthsPerSecond = 10;

// Decimal degrees, in double precision.
inline double degreesOf(int32_t tenthsOfArcSecond) {
  return tenthsOfArcSecond / static_cast<double>(kTenthsPerDegree);
}

struct DegreesMinutesSeconds {
  int32_t degrees = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
  int32_t tenths = 0;
};

// Each part by integer division, truncated toward zero: a negative value gives negative
// parts (the point file shows them as asterisks).
inline DegreesMinutesSeconds degreesMinutesSecondsOf(int32_t tenthsOfArcSecond) {
  DegreesMinutesSeconds parts;
  parts.degrees = tenthsOfArcSecond / kTenthsPerDegree;
  int32_t rest = tenthsOfArcSecond - kTenthsPerDegree * parts.degrees;
  parts.minutes = rest / kTenthsPerMinute;
  rest -= kTenthsPerMinute * parts.minutes;
  parts.seconds = rest / kTenthsPerSecond;
  parts.tenths = rest - kTenthsPerSecond * parts.seconds;
  return parts;
}

}  // namespace railconv
