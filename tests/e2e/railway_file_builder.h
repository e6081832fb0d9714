// Builds small railway data files from their records, row by row in the one layout
// (tests/support/railway_layout.h), and the bytes that a run is expected to write for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/railway_layout.h"
#include "tests/support/test_text.h"

namespace railconv::e2e {

using test_text::intColumns;
using test_text::textColumns;
inline const std::string kPrompt(test_text::kPrompt);

// 路線台帳（改）.txt
inline const std::string kLedgerName =
    "\x98\x48\x90\xFC\x91\xE4\x92\xA0\x81\x69\x89\xFC\x81\x6A.txt";
// 路線台帳（改）.txt with UTF-8 file names
inline const std::string kLedgerNameUtf8 =
    "\xE8\xB7\xAF\xE7\xB7\x9A\xE5\x8F\xB0\xE5\xB8\xB3\xEF\xBC\x88\xE6\x94\xB9\xEF\xBC\x89.txt";
inline const std::string kTokyoDatumLine =
    "DAT=Tokyo mean/Bessel 1841/739.845/0.10037485/-146/507/681\r\n";
// 青空線
inline const std::string kAozoraLine = "\x90\xC2\x8B\xF3\x90\xFC";
// 赤坂線
inline const std::string kAkasakaLine = "\x90\xD4\x8D\xE2\x90\xFC";
// 青空駅
inline const std::string kAozoraStation = "\x90\xC2\x8B\xF3\x89\x77";

struct Point {
  int32_t lon = 0;
  int32_t lat = 0;
};

struct Node {
  int32_t lon = 0;
  int32_t lat = 0;
  int32_t isStation = 0;
  int64_t stationCode = 0;
};

struct Link {
  int32_t keyA = 0;
  int32_t keyB = 0;
  std::vector<Point> points;
};

struct Reference {
  int64_t keyA = 0;
  int64_t keyB = 0;
};

struct Line {
  int32_t flag = 1;
  int64_t routeCode = 0;
  std::vector<Reference> references;
};

struct Station {
  int64_t code = 0;
  std::string name;
};

struct Route {
  int64_t code = 0;
  int32_t kind = 3;
  std::string name;  // up to 58 bytes
};

// Rows of the record kinds, each without its row end.
inline std::string nodeRow(const Node& node) {
  return railway_layout::nodeRow(node.lon, node.lat, intColumns(node.isStation, 2),
                                 node.stationCode);
}

// Five pairs to a row; no point still has one (blank) row.
inline std::vector<std::string> pointRows(const std::vector<Point>& points) {
  std::vector<std::string> rows = railway_layout::pointRows(points);
  if (rows.empty()) rows.emplace_back();
  return rows;
}

// Five references to a row, each followed by its 2-column extra field; none still has one row.
inline std::vector<std::string> referenceRows(const std::vector<Reference>& references) {
  std::vector<std::string> rows = railway_layout::referenceRows(references);
  if (rows.empty()) rows.emplace_back();
  return rows;
}

enum class Section {
  title,
  header,
  node,
  linkHeader,
  pointRow,
  lineHeader,
  referenceRow,
  station,
  route
};

struct Row {
  Section section;
  std::string text;
};

// A whole railway data file. The header counts follow from the records unless `headerRow`
// replaces the header.
struct RailwayFile {
  std::string title = "TESTDATA";
  std::optional<std::string> headerRow;
  std::vector<Node> nodes;
  std::vector<Link> links;
  std::vector<Line> lines;
  std::vector<Station> stations;
  std::vector<Route> routes;

  size_t linkRows() const {
    size_t rows = 0;
    for (const Link& link : links) rows += 1 + pointRows(link.points).size();
    return rows;
  }
  size_t lineRows() const {
    size_t rows = 0;
    for (const Line& line : lines) rows += 1 + referenceRows(line.references).size();
    return rows;
  }
  std::string countsRow() const {
    return railway_layout::countsRow(
        static_cast<int64_t>(nodes.size()), static_cast<int64_t>(linkRows()),
        static_cast<int64_t>(lineRows()), static_cast<int64_t>(stations.size()),
        static_cast<int64_t>(routes.size()));
  }

  std::vector<Row> rows() const {
    std::vector<Row> rows{{Section::title, title},
                          {Section::header, headerRow.value_or(countsRow())}};
    for (const Node& node : nodes) rows.push_back({Section::node, nodeRow(node)});
    for (const Link& link : links) {
      rows.push_back({Section::linkHeader,
                      railway_layout::linkHeaderRow(link.keyA, link.keyB,
                                                    static_cast<int64_t>(link.points.size()))});
      for (std::string& row : pointRows(link.points)) rows.push_back({Section::pointRow, row});
    }
    for (const Line& line : lines) {
      rows.push_back({Section::lineHeader,
                      railway_layout::lineHeaderRow(intColumns(line.flag, 2), line.routeCode,
                                                    static_cast<int64_t>(line.references.size()))});
      for (std::string& row : referenceRows(line.references)) {
        rows.push_back({Section::referenceRow, row});
      }
    }
    for (const Station& station : stations) {
      rows.push_back({Section::station, railway_layout::stationRow(station.code, station.name)});
    }
    for (const Route& route : routes) {
      rows.push_back(
          {Section::route, railway_layout::routeRow(route.code, route.kind, route.name)});
    }
    return rows;
  }

  std::string bytes() const { return joinRows(rows()); }

  static std::string joinRows(const std::vector<Row>& rows) {
    std::string bytes;
    for (const Row& row : rows) bytes += row.text + "\r\n";
    return bytes;
  }
};

// What a run writes, row by row (every row ends with CR LF).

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
