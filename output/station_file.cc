#include "output/station_file.h"

#include <algorithm>
#include <string_view>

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

constexpr size_t kCoordinateLength = 11;

// The same 11 bytes laid out at `text` where every part fits (a value from 0 to under 1000
// degrees): the coordinates of every station line.
bool layoutUsualCoordinate(char* text, int32_t tenthsOfArcSecond) {
  if (tenthsOfArcSecond < 0 || tenthsOfArcSecond >= 1000 * kTenthsPerDegree) return false;
  DegreesMinutesSeconds parts = degreesMinutesSecondsOf(tenthsOfArcSecond);
  const auto digit = [](int32_t value) { return static_cast<char>('0' + value); };
  text[0] = digit(parts.degrees / 100);
  text[1] = digit(parts.degrees / 10 % 10);
  text[2] = digit(parts.degrees % 10);
  text[3] = kSeparator[0];
  text[4] = digit(parts.minutes / 10);
  text[5] = digit(parts.minutes % 10);
  text[6] = kSeparator[0];
  text[7] = digit(parts.seconds / 10);
  text[8] = digit(parts.seconds % 10);
  text[9] = kSeparator[0];
  text[10] = digit(parts.tenths);
  return true;
}

// "/ido=", the latitude, "/kei=", the longitude and the rest of the line, as one piece where
// both coordinates are usual.
bool writeUsualLineEnd(RecordWriter& file, const NodeRecord& node) {
  constexpr std::string_view kRest = "/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00";
  char text[2 * (5 + kCoordinateLength) + kRest.size()];
  std::copy_n("/ido=", 5, text);
  std::copy_n("/kei=", 5, text + 5 + kCoordinateLength);
  std::copy(kRest.begin(), kRest.end(), text + 2 * (5 + kCoordinateLength));
  if (!layoutUsualCoordinate(text + 5, node.nodeLat) ||
      !layoutUsualCoordinate(text + 10 + kCoordinateLength, node.nodeLon)) {
    return false;
  }
  file.writeLiteral(std::string_view(text, sizeof text)).finish();
  return true;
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
  file.writeLiteral("ORD=POI/tex=").writeLiteral(label);
  if (writeUsualLineEnd(file, node)) return;
  file.writeLiteral("/ido=");
  writeCoordinate(file, node.nodeLat);
  file.writeLiteral("/kei=");
  writeCoordinate(file, node.nodeLon);
  file.writeLiteral("/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00").finish();
}

}  // namespace railconv
