// Builds small railway data files from their records, row by row in the one layout
// (tests/support/railway_layout.h). What a run is expected to write for them is in
// tests/e2e/expected_outputs.h.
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

}  // namespace railconv::e2e
