#include "output/station_file.h"

#include "network/coordinates.h"

namespace railconv {
namespace {

constexpr char kSeparator[] = "'";

// The 11 bytes ddd'mm'ss't of a value in tenths of an arc-second; a part that does not fit
// its field (a negative part, 1000 degrees or more) is asterisks.
void writeCoordinate(RecordWriter& file, int32_t tenthsOfArcSecond) {
  DegreesMinutesSeconds parts = degreesMinutesSecondsOf(tenthsOfArcSecond);
  file.writeZeroPaddedInt(parts.degrees, 3, 3)
      .writeLiteral(kSeparator)
      .writeZeroPaddedInt(parts.minutes, 2, 2)
      .writeLiteral(kSeparator)
      .writeZeroPaddedInt(parts.seconds, 2, 2)
      .writeLiteral(kSeparator)
      .writeIntField(parts.tenths, 1);
}

}  // namespace

void writeDatumLine(RecordWriter& file, Datum datum) {
  if (datum == Datum::wgs84) {
    file.writeLiteral("DAT=WGS84").finish();
    return;
  }
  file.writeLiteral("DAT=Tokyo mean/Bessel ").keepRowOpen().finish();
  file.writeLiteral(kPointFileTokyoDatum).finish();
}

void writeStationLine(RecordWriter& file, std::string_view label, const NodeRecord& node) {
  file.writeLiteral("ORD=POI/tex=").writeLiteral(label).writeLiteral("/ido=");
  writeCoordinate(file, node.nodeLat);
  file.writeLiteral("/kei=");
  writeCoordinate(file, node.nodeLon);
  file.writeLiteral("/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00").finish();
}

}  // namespace railconv
