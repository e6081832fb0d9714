#include "output/track_file.h"

#include <algorithm>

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
  for (const Point& point : points) {
    // The longitude carries single-precision rounding, as the track format has always had it.
    float longitude = static_cast<float>(degreesOf(point.lon));
    // "T  N", F10.7, " E", F11.7, put together in place: this is the bulk of every track file.
    char row[27];
    std::copy_n("T  N", 4, row);
    char* p = formatFixedUnits(row + 4, point.lat < 0, latitudeUnits(point.lat), 10, 7);
    *p++ = ' ';
    *p++ = 'E';
    formatFixed(p, longitude, 11, 7);
    file.writeLiteral(std::string_view(row, sizeof row)).finish();
  }
}

}  // namespace railconv
