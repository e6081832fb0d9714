#include "output/track_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "network/coordinates.h"
#include "textio/number_format.h"

namespace railconv {
namespace {

// The latitude n / 36000 degrees in units of the seventh decimal, rounded as formatFixed
// rounds the double degreesOf(n): n * 10^7 / 36000 = n * 2500 / 9 is never within 1/18 of a
// half, and the double's error is below 10^-4 units over the whole int32 range, so rounding
// the exact quotient rounds the double alike, without its 128-bit arithmetic.
uint64_t latitudeUnits(int32_t tenthsOfArcSecond) {
  uint64_t magnitude = tenthsOfArcSecond < 0 ? 0 - static_cast<uint64_t>(tenthsOfArcSecond)
                                             : static_cast<uint64_t>(tenthsOfArcSecond);
  return (magnitude * 5000 + 9) / 18;
}

// "T  N", F10.7, " E", F11.7: the bulk of every track file, put together in place.
constexpr size_t kPointRowLength = 27;

// The point and seven decimals of `units` (in units of the seventh decimal) over the 8 bytes
// at `dest`, and the integer digits before them, exactly `integerDigits` of them.
void layoutUnits(char* dest, uint64_t units, int integerDigits) {
  constexpr uint64_t kUnit = number_format_detail::kTenToThe[7];
  auto integerPart = static_cast<uint32_t>(units / kUnit);
  uint64_t decimals =
      number_format_detail::eightDigitsLittleEndian(static_cast<uint32_t>(units % kUnit));
  decimals = (decimals & ~uint64_t{0xFF}) | '.';  // over the fraction's leading 0
  std::memcpy(dest + integerDigits, &decimals, 8);
  for (int i = integerDigits - 1; i >= 0; --i) {
    dest[i] = static_cast<char>('0' + integerPart % 10);
    integerPart /= 10;
  }
}

// The rows of a network in Japan, laid out whole: a latitude of two digits before the point
// and a longitude of three, both positive (F10.7 and F11.7 then have no blank and no sign).
bool layoutUsualPointRow(char* row, const Point& point, float longitude) {
  if constexpr (std::endian::native != std::endian::little) return false;
  constexpr uint64_t kTen = 10 * number_format_detail::kTenToThe[7];
  const uint64_t latitude = latitudeUnits(point.lat);
  uint64_t lon = 0;
  if (point.lat < 0 || latitude < kTen || latitude >= 10 * kTen || longitude < 0 ||
      !number_format_detail::roundedUnitsOfFloat(longitude, 7, lon) || lon < 10 * kTen ||
      lon >= 100 * kTen) {
    return false;
  }
  std::copy_n("T  N", 4, row);
  layoutUnits(row + 4, latitude, 2);
  row[14] = ' ';
  row[15] = 'E';
  layoutUnits(row + 16, lon, 3);
  return true;
}

void layoutPointRow(char* row, const Point& point) {
  // The longitude carries single-precision rounding, as the track format has always had it.
  float longitude = static_cast<float>(degreesOf(point.lon));
  if (layoutUsualPointRow(row, point, longitude)) return;
  std::copy_n("T  N", 4, row);
  char* p = formatFixedUnits(row + 4, point.lat < 0, latitudeUnits(point.lat), 10, 7);
  *p++ = ' ';
  *p++ = 'E';
  formatFixed(p, longitude, 11, 7);
}

}  // namespace

void writeTrackHeader(RecordWriter& file, Datum datum) {
  file.writeLiteral("H  SOFTWARE NAME & VERSION").endRecord();
  file.writeLiteral("I  PCX5 2.09").endRecord().finish();
  file.writeLiteral("H  COORDINATE SYSTEM").endRecord();
  file.writeLiteral("U  LAT LON DEG").endRecord().finish();
  if (datum == Datum::wgs84) return;
  file.writeLiteral("H  R DATUM                IDX ").keepRowOpen().finish();
  file.writeLiteral("DA            DF            DX").keepRowOpen().finish();
  file.writeLiteral("            DY            DZ").finish();
  file.writeLiteral("M  G Tokyo                116 ").keepRowOpen().finish();
  file.writeLiteral(kTrackFileTokyoDatumValues.substr(0, 28)).keepRowOpen().finish();
  file.writeLiteral(kTrackFileTokyoDatumValues.substr(28)).finish();
}

void writeSegment(RecordWriter& file, const Name60& lineRouteName, int32_t segmentNumber,
                  std::span<const Point> points) {
  file.endRecord();
  file.writeLiteral("H  ")
      .writeLiteral(textBeforeFirstBlank(lineRouteName))
      .writeLiteral("(")
      .writeZeroPaddedInt(segmentNumber, 4, 4)
      .writeLiteral(")")
      .endRecord();
  file.endRecord();
  file.writeLiteral("H  LATITUDE    LONGITUDE").finish();
  file.writeFinishedRows(points.size(), kPointRowLength,
                         [points](char* row, size_t index) { layoutPointRow(row, points[index]); });
}

}  // namespace railconv
