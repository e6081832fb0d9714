// The rows of a railway data file in their fixed columns, written from the record layout
// (input/record_layout.h): every test's railway files are built from these rows, the reader
// tests' rows (tests/support/railway_text.h), the in-memory runs' files
// (tests/app/railway_rows.h) and the files that the end-to-end tests hand to the programs
// (tests/e2e/railway_file_builder.h). The counts row, read as a list of values, is written
// here as well.
//
// Each row is returned without its row end. A field that railconv does not read is a
// parameter as well, so that a test can fill it (the readers must pass over it); the defaults
// are the values that the end-to-end fixtures were written with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/record_layout.h"
#include "tests/support/test_text.h"

namespace railconv::railway_layout {

using record_layout::FieldKind;
using record_layout::kItemsPerRow;
using record_layout::LineField;
using record_layout::LinkField;
using record_layout::NodeField;
using record_layout::PointField;
using record_layout::ReferenceField;
using record_layout::RouteField;
using record_layout::StationField;
using test_text::intColumns;
using test_text::textColumns;

// A record's row (or an item's columns) as the layout places its fields, one after the other:
// an integer field 0 and a text blank until set, the tag the record's.
template <class FieldId, size_t N>
class RecordRow {
 public:
  using Layout = record_layout::RecordLayout<FieldId, N>;

  explicit RecordRow(const record_layout::RecordLayout<FieldId, N>& layout) : layout_(layout) {
    for (const auto& field : layout.fields) {
      cell(field.id) = field.kind == FieldKind::text ? textColumns("", width(field.id))
                                                     : intColumns(0, width(field.id));
    }
    if (!layout.tag.empty()) cells_[0] = layout.tag;
  }

  // The value right-aligned in the field's columns (written whole when it needs more).
  RecordRow& set(FieldId id, int64_t value) {
    cell(id) = intColumns(value, width(id));
    return *this;
  }
  // The bytes left-aligned in the field's columns, blank-padded or cut.
  RecordRow& setText(FieldId id, std::string_view bytes) {
    cell(id) = textColumns(bytes, width(id));
    return *this;
  }
  // The field's columns exactly as given, whatever their length (a blank or a bad field).
  RecordRow& setColumns(FieldId id, std::string_view columns) {
    cell(id) = std::string(columns);
    return *this;
  }

  std::string text() const {
    std::string row;
    for (const std::string& c : cells_) row += c;
    return row;
  }

 private:
  std::string& cell(FieldId id) { return cells_.at(static_cast<size_t>(id)); }
  size_t width(FieldId id) const { return static_cast<size_t>(layout_[id].width); }

  const Layout& layout_;
  std::array<std::string, N> cells_;
};

// The second row: seven integers separated by blanks, the first and the sixth not read.
inline std::string countsRow(int64_t nodeRows, int64_t linkRows, int64_t lineRows,
                             int64_t stationCount, int64_t routeCount) {
  return "0 " + std::to_string(nodeRows) + " " + std::to_string(linkRows) + " " +
         std::to_string(lineRows) + " " + std::to_string(stationCount) + " 0 " +
         std::to_string(routeCount);
}

// A node record; the station flag's columns as they stand, so that a blank or a bad flag can
// be written.
inline std::string nodeRow(int64_t lon, int64_t lat, std::string_view isStationField,
                           int64_t stationCode, int64_t nodeNumber = 1) {
  return RecordRow(record_layout::kNodeRecord)
      .set(NodeField::number, nodeNumber)
      .set(NodeField::longitude, lon)
      .set(NodeField::latitude, lat)
      .setColumns(NodeField::stationFlag, isStationField)
      .set(NodeField::stationCode, stationCode)
      .text();
}

// A link header row; `otherFields` fills fields that railconv does not read.
inline std::string linkHeaderRow(
    int64_t keyA, int64_t keyB, int64_t pointCount,
    const std::vector<std::pair<LinkField, int64_t>>& otherFields = {}) {
  RecordRow row(record_layout::kLinkHeader);
  for (const auto& [field, value] : otherFields) row.set(field, value);
  return row.set(LinkField::keyA, keyA)
      .set(LinkField::keyB, keyB)
      .set(LinkField::pointCount, pointCount)
      .text();
}

// The point rows of a link: five points to a row, `tail` after the last point of every row.
// No point gives no row (callers decide what stands in its place). Any type with `lon` and
// `lat` members.
template <class PointLike>
std::vector<std::string> pointRows(const std::vector<PointLike>& points,
                                   std::string_view tail = "") {
  std::vector<std::string> rows;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i % kItemsPerRow == 0) rows.emplace_back();
    rows.back() += RecordRow(record_layout::kPointItem)
                       .set(PointField::longitude, points[i].lon)
                       .set(PointField::latitude, points[i].lat)
                       .text();
    if (i % kItemsPerRow == kItemsPerRow - 1 || i + 1 == points.size()) rows.back() += tail;
  }
  return rows;
}

// A line header row; the line flag's columns as they stand.
inline std::string lineHeaderRow(std::string_view lineFlagField, int64_t routeCode,
                                 int64_t referenceCount, int64_t lineNumber = 1) {
  return RecordRow(record_layout::kLineHeader)
      .set(LineField::serial, lineNumber)
      .setColumns(LineField::lineFlag, lineFlagField)
      .set(LineField::routeCode, routeCode)
      .set(LineField::referenceCount, referenceCount)
      .text();
}

// The reference rows of a line: five references to a row, each with its field that railconv
// does not read as it stands. No reference gives no row. Any type with `keyA` and `keyB`
// members.
template <class ReferenceLike>
std::vector<std::string> referenceRows(const std::vector<ReferenceLike>& references,
                                       std::string_view extraField = "  ") {
  std::vector<std::string> rows;
  for (size_t i = 0; i < references.size(); ++i) {
    if (i % kItemsPerRow == 0) rows.emplace_back();
    rows.back() += RecordRow(record_layout::kReferenceItem)
                       .set(ReferenceField::keyA, references[i].keyA)
                       .set(ReferenceField::keyB, references[i].keyB)
                       .setColumns(ReferenceField::tracks, extraField)
                       .text();
  }
  return rows;
}

// A station ledger record; the name blank-padded or cut.
inline std::string stationRow(int64_t code, std::string_view name) {
  return RecordRow(record_layout::kStationRecord)
      .set(StationField::code, code)
      .setText(StationField::name, name)
      .text();
}

// A route ledger record; the name blank-padded or cut to its 58 columns.
inline std::string routeRow(int64_t code, int64_t kind, std::string_view name) {
  return RecordRow(record_layout::kRouteRecord)
      .set(RouteField::code, code)
      .set(RouteField::kind, kind)
      .setText(RouteField::name, name)
      .text();
}

}  // namespace railconv::railway_layout
