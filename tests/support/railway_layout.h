// The rows of a railway data file in their fixed columns: the one place where the tests
// state the layout of the counts row and of the five record kinds (nodes, links with their
// point rows, lines with their reference rows, the station and route ledgers). Every test's
// railway files are built from these rows: the reader tests' rows
// (tests/support/railway_text.h), the in-memory runs' files (tests/app/railway_rows.h) and the
// files that the end-to-end tests hand to the programs (tests/e2e/railway_file_builder.h).
//
// Each row is returned without its row end. A field that railconv does not read is a
// parameter as well, so that a test can fill it (the readers must pass over it); the defaults
// are the values that the end-to-end fixtures were written with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_text.h"

namespace railconv::railway_layout {

using test_text::intColumns;
using test_text::textColumns;

// The second row: seven integers separated by blanks, the first and the sixth not read.
inline std::string countsRow(int64_t nodeRows, int64_t linkRows, int64_t lineRows,
                             int64_t stationCount, int64_t routeCount) {
  return "0 " + std::to_string(nodeRows) + " " + std::to_string(linkRows) + " " +
         std::to_string(lineRows) + " " + std::to_string(stationCount) + " 0 " +
         std::to_string(routeCount);
}

// A node record: longitude in columns 16-23, latitude 24-31, the station flag 32-33 (its
// columns as they stand, so that a blank or a bad flag can be written), the station code 34-43.
inline std::string nodeRow(int64_t lon, int64_t lat, std::string_view isStationField,
                           int64_t stationCode, int64_t nodeNumber = 1) {
  return "ND " + intColumns(nodeNumber, 6) + intColumns(0, 6) + intColumns(lon, 8) +
         intColumns(lat, 8) + std::string(isStationField) + intColumns(stationCode, 10) +
         intColumns(0, 3) + intColumns(0, 2) + intColumns(0, 6) + intColumns(0, 6);
}

// The fields of a link header row that railconv does not read.
struct LinkHeaderExtras {
  int64_t nodeA = 0;
  int64_t nodeB = 0;
  int64_t nodeC = 0;
  int64_t kind = 0;
  int64_t code = 0;
};

// A link header row: key A in columns 4-9, key B 28-33, the point count 46-51.
inline std::string linkHeaderRow(int64_t keyA, int64_t keyB, int64_t pointCount,
                                 const LinkHeaderExtras& extras = {}) {
  return "LK " + intColumns(keyA, 6) + intColumns(extras.nodeA, 6) + intColumns(extras.nodeB, 6) +
         intColumns(extras.nodeC, 6) + intColumns(keyB, 6) + intColumns(extras.kind, 2) +
         intColumns(extras.code, 10) + intColumns(pointCount, 6);
}

// The point rows of a link: five (longitude, latitude) pairs of 8 + 8 columns to a row,
// `tail` after the last pair of every row. No point gives no row (callers decide what stands
// in its place). Any type with `lon` and `lat` members.
template <class PointLike>
std::vector<std::string> pointRows(const std::vector<PointLike>& points,
                                   std::string_view tail = "") {
  std::vector<std::string> rows;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i % 5 == 0) rows.emplace_back();
    rows.back() += intColumns(points[i].lon, 8) + intColumns(points[i].lat, 8);
    if (i % 5 == 4 || i + 1 == points.size()) rows.back() += tail;
  }
  return rows;
}

// A line header row: the line flag in columns 36-37 (its columns as they stand), the route
// code 38-47, the reference count 48-53.
inline std::string lineHeaderRow(std::string_view lineFlagField, int64_t routeCode,
                                 int64_t referenceCount, int64_t lineNumber = 1) {
  return "LN " + intColumns(lineNumber, 6) + intColumns(0, 6) + intColumns(0, 6) +
         intColumns(0, 6) + intColumns(0, 8) + std::string(lineFlagField) +
         intColumns(routeCode, 10) + intColumns(referenceCount, 6);
}

// The reference rows of a line: five (key A, key B) pairs of 6 + 6 columns to a row, each
// followed by its two columns that railconv does not read (as they stand). No reference gives no
// row. Any type with `keyA` and `keyB` members.
template <class ReferenceLike>
std::vector<std::string> referenceRows(const std::vector<ReferenceLike>& references,
                                       std::string_view extraField = "  ") {
  std::vector<std::string> rows;
  for (size_t i = 0; i < references.size(); ++i) {
    if (i % 5 == 0) rows.emplace_back();
    rows.back() += intColumns(references[i].keyA, 6) + intColumns(references[i].keyB, 6) +
                   std::string(extraField);
  }
  return rows;
}

// A station ledger record: the code in columns 4-13, the name 17-76 (blank-padded or cut).
inline std::string stationRow(int64_t code, std::string_view name) {
  return "ST " + intColumns(code, 10) + intColumns(0, 3) + textColumns(name, 60);
}

// A route ledger record: the code in columns 4-13, the kind 17-18, the name 19-76.
inline std::string routeRow(int64_t code, int64_t kind, std::string_view name) {
  return "RT " + intColumns(code, 10) + intColumns(0, 3) + intColumns(kind, 2) +
         textColumns(name, 58);
}

}  // namespace railconv::railway_layout
