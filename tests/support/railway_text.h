// Builders for the rows of a railway data file, for the input tests. Every row ends with
// CR LF, as the files from the field do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/name60.h"
#include "input/railway_records.h"
#include "tests/support/test_text.h"

namespace railconv::input_test {

using test_text::intColumns;
using test_text::textColumns;

inline constexpr std::string_view kRowEnd = "\r\n";

inline Name60 name60(std::string_view text) {
  Name60 name;
  name.fill(' ');
  for (size_t i = 0; i < text.size() && i < name.size(); ++i) name[i] = text[i];
  return name;
}

inline std::string row(std::string_view bytes) {
  return std::string(bytes) + std::string(kRowEnd);
}

inline std::string titleRow() {
  return row("TITLE railway data");
}

struct HeaderValues {
  int64_t nodeRows = 0;
  int64_t linkRows = 0;
  int64_t lineRows = 0;
  int64_t stationCount = 0;
  int64_t routeCount = 0;
};

inline std::string headerRow(const HeaderValues& h) {
  return row("0 " + std::to_string(h.nodeRows) + " " + std::to_string(h.linkRows) + " " +
             std::to_string(h.lineRows) + " " + std::to_string(h.stationCount) + " 0 " +
             std::to_string(h.routeCount));
}

// A node record (60 columns, ignored fields 0).
inline std::string nodeRow(int64_t lon, int64_t lat, int64_t isStation, int64_t stationCode) {
  return row("ND " + intColumns(0, 6) + intColumns(0, 6) + intColumns(lon, 8) + intColumns(lat, 8) +
             intColumns(isStation, 2) + intColumns(stationCode, 10) + intColumns(0, 3) +
             intColumns(0, 2) + intColumns(0, 6) + intColumns(0, 6));
}

// The 51 columns of a link header row, without the row end.
inline std::string linkHeaderText(int64_t keyA, int64_t keyB, int64_t pointCount) {
  return "LK " + intColumns(keyA, 6) + intColumns(11, 6) + intColumns(22, 6) + intColumns(33, 6) +
         intColumns(keyB, 6) + intColumns(1, 2) + intColumns(1234567890, 10) +
         intColumns(pointCount, 6);
}

inline std::string linkHeaderRow(int64_t keyA, int64_t keyB, int64_t pointCount) {
  return row(linkHeaderText(keyA, keyB, pointCount));
}

// Point rows, five pairs to a row; `tail` is added after the last pair of every row.
inline std::string pointRows(const std::vector<Point>& points, std::string_view tail = "") {
  std::string rows;
  std::string current;
  for (size_t m = 0; m < points.size(); ++m) {
    current += intColumns(points[m].lon, 8) + intColumns(points[m].lat, 8);
    if (m % 5 == 4 || m + 1 == points.size()) {
      rows += row(current + std::string(tail));
      current.clear();
    }
  }
  return rows;
}

// `count` distinct points, the first at (base, base + 1).
inline std::vector<Point> somePoints(int32_t count, int32_t base) {
  std::vector<Point> points;
  for (int32_t m = 0; m < count; ++m) points.push_back({base + 10 * m, base + 10 * m + 1});
  return points;
}

// A whole link record: header row, then its point rows (one row of `emptyRow` when the
// count is 0 or less).
inline std::string linkRecord(int64_t keyA, int64_t keyB, int32_t pointCount,
                              std::string_view emptyRow = "no points here, not read as numbers") {
  if (pointCount <= 0) return linkHeaderRow(keyA, keyB, pointCount) + row(emptyRow);
  return linkHeaderRow(keyA, keyB, pointCount) +
         pointRows(somePoints(pointCount, static_cast<int32_t>(keyA) * 1000));
}

inline std::string lineHeaderRow(int64_t lineFlag, int64_t routeCode, int64_t refCount) {
  return row("LN " + intColumns(0, 6) + intColumns(0, 6) + intColumns(0, 6) + intColumns(0, 6) +
             intColumns(0, 8) + intColumns(lineFlag, 2) + intColumns(routeCode, 10) +
             intColumns(refCount, 6));
}

// A station record: code in columns 4-13, the name in columns 17-76.
inline std::string stationRow(int64_t code, std::string_view name) {
  return row("ST " + intColumns(code, 10) + intColumns(0, 3) + textColumns(name, 60));
}

// A route record: code in columns 4-13, kind in 17-18, the name field in 19-76.
inline std::string routeRow(int64_t code, int64_t kind, std::string_view nameField) {
  return row("RT " + intColumns(code, 10) + intColumns(0, 3) + intColumns(kind, 2) +
             textColumns(nameField, 58));
}

}  // namespace railconv::input_test
