// What a run of railconv writes, row by row (every row ends with CR LF): the route ledger's
// rows, a track file's header and segments, station.pot's lines and the console's rows.
// This is a second model of railconv's outputs, written apart from output/ and app/ on
// purpose, so that a test does not take the program's own word for what a run writes: each
// whole run in the tests compares railconv's bytes with it, so the two agree or a test fails
// (railconv's bytes are pinned besides by the hand-made fixtures and the differential test).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/railway_file_builder.h"

namespace railconv::e2e {

// One row of the route ledger file for an already cleaned name.
inline std::string ledgerRow(int64_t code, int32_t kind, std::string_view cleanedName) {
  return intColumns(code, 10) + intColumns(kind, 3) + " " + textColumns(cleanedName, 60) + "\r\n";
}

inline std::string trackHeader(bool wgs84) {
  std::string header =
      "H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\nH  COORDINATE SYSTEM\r\n"
      "U  LAT LON DEG\r\n\r\n";
  if (!wgs84) {
    header +=
        "H  R DATUM                IDX DA            DF            DX            DY            "
        "DZ\r\n"
        "M  G Tokyo                116 +7.398450e+02 +1.003748e-05 -1.464140e+02 +5.073370e+02 "
        "+6.805070e+02\r\n";
  }
  return header;
}

// A segment whose points are whole degrees (multiples of 36000 tenths of a second), so that
// their decimal text is exact.
inline std::string trackSegment(std::string_view name, int number,
                                const std::vector<Point>& wholeDegreePoints) {
  std::string number4 = std::to_string(number);
  number4.insert(0, 4 - number4.size(), '0');
  std::string segment =
      "\r\nH  " + std::string(name) + "(" + number4 + ")\r\n\r\n" + "H  LATITUDE    LONGITUDE\r\n";
  for (const Point& point : wholeDegreePoints) {
    segment += "T  N" + intColumns(point.lat / 36000, 2) + ".0000000 E" +
               intColumns(point.lon / 36000, 3) + ".0000000\r\n";
  }
  return segment;
}

// A coordinate of 0 or more as degrees, minutes, seconds and tenths, apostrophes between.
inline std::string coordinateText(int32_t tenths) {
  auto zeroPadded = [](int32_t value, size_t digits) {
    std::string text = std::to_string(value);
    return std::string(digits > text.size() ? digits - text.size() : 0, '0') + text;
  };
  return zeroPadded(tenths / 36000, 3) + "'" + zeroPadded(tenths % 36000 / 600, 2) + "'" +
         zeroPadded(tenths % 600 / 10, 2) + "'" + zeroPadded(tenths % 10, 1);
}

inline std::string stationLine(std::string_view label, const Node& node) {
  return "ORD=POI/tex=" + std::string(label) + "/ido=" + coordinateText(node.lat) +
         "/kei=" + coordinateText(node.lon) + "/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00\r\n";
}

// The console rows that follow the prompt in a run that ends normally.
inline std::string linkCountRow(int count) {
  return "LINK DATA:" + intColumns(count, 5) + "\r\n";
}
inline std::string stationRows(int stationCount, int unnamedCount) {
  // 駅データ出力, then five blanks and 台帳に無記載のノードデータ
  return intColumns(stationCount, 5) + "\x89\x77\x83\x66\x81\x5B\x83\x5E\x8F\x6F\x97\xCD\r\n" +
         "     \x91\xE4\x92\xA0\x82\xC9\x96\xB3\x8B\x4C\x8D\xDA\x82\xCC\x83\x6D\x81\x5B\x83\x68"
         "\x83\x66\x81\x5B\x83\x5E" +
         intColumns(unnamedCount, 5) + "\r\n";
}
inline std::string newTrackFileRow(int fileRoute, int lineRoute, std::string_view fileName,
                                   std::string_view lineName) {
  return intColumns(fileRoute, 5) + " " + intColumns(lineRoute, 5) + " " +
         textColumns(fileName, 30) + textColumns(lineName, 30) + "\r\n";
}
inline std::string lineRows(int lineCount, int unnamedRoutes) {
  // 無名路線:
  return "LINE DATA:" + intColumns(lineCount, 5) +
         "\r\n\x96\xB3\x96\xBC\x98\x48\x90\xFC:" + intColumns(unnamedRoutes, 5) + "\r\n";
}
inline std::string capacityRow(std::string_view text, int64_t count) {
  return " " + std::string(text) + intColumns(count, 12) + "\r\n";
}

}  // namespace railconv::e2e
