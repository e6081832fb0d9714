// Rows of a railway data file for the reader tests, in the one layout
// (tests/support/railway_layout.h). Every row ends with CR LF, as the files from the field do.
// The fields that railconv does not read hold values other than 0 here and there, so that a
// reader that took one of them for a wanted field would show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/name60.h"
#include "input/railway_records.h"
#include "tests/support/railway_layout.h"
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
  return row(
      railway_layout::countsRow(h.nodeRows, h.linkRows, h.lineRows, h.stationCount, h.routeCount));
}

// A node record (60 columns, the fields not read 0).
inline std::string nodeRow(int64_t lon, int64_t lat, int64_t isStation, int64_t stationCode) {
  return row(railway_layout::nodeRow(lon, lat, intColumns(isStation, 2), stationCode, 0));
}

// The 51 columns of a link header row, without the row end; the fields not read hold values.
inline std::string linkHeaderText(int64_t keyA, int64_t keyB, int64_t pointCount) {
  using railway_layout::LinkField;
  return railway_layout::linkHeaderRow(keyA, keyB, pointCount,
                                       {{LinkField::serial, 11},
                                        {LinkField::mesh, 22},
                                        {LinkField::lengthMetres, 33},
                                        {LinkField::tracks, 1},
                                        {LinkField::routeCode, 1234567890}});
}

inline std::string linkHeaderRow(int64_t keyA, int64_t keyB, int64_t pointCount) {
  return row(linkHeaderText(keyA, keyB, pointCount));
}

// Point rows, five pairs to a row; `tail` is added after the last pair of every row.
inline std::string pointRows(const std::vector<Point>& points, std::string_view tail = "") {
  std::string rows;
  for (const std::string& text : railway_layout::pointRows(points, tail)) rows += row(text);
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
  return row(railway_layout::lineHeaderRow(intColumns(lineFlag, 2), routeCode, refCount, 0));
}

inline std::string stationRow(int64_t code, std::string_view name) {
  return row(railway_layout::stationRow(code, name));
}

inline std::string routeRow(int64_t code, int64_t kind, std::string_view nameField) {
  return row(railway_layout::routeRow(code, kind, nameField));
}

}  // namespace railconv::input_test
