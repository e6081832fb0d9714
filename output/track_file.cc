#include "output/track_file.h"

#include <algorithm>

#include "network/coordinates.h"
#include "textio/number_format.h"

namespace railconv {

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
    double latitude = degreesOf(point.lat);
    // The longitude carries single-precision rounding, as the track format has always had it.
    double longitude = static_cast<float>(degreesOf(point.lon));
    // "T  N", F10.7, " E", F11.7, put together in place: this is the bulk of every track file.
    char row[27];
    std::copy_n("T  N", 4, row);
    char* p = formatFixed(row + 4, latitude, 10, 7);
    *p++ = ' ';
    *p++ = 'E';
    formatFixed(p, longitude, 11, 7);
    file.writeLiteral(std::string_view(row, sizeof row)).finish();
  }
}

}  // namespace railconv
