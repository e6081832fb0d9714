// The columns of the railway data file's records, in one table: for each kind of record its
// fields in column order, each with its first column (counted from 1), its width and how it is
// read. railconv's readers (input/record_reading.h), the GDAL driver's recognition of a file,
// the tests' row writers, railgen's writer and the fuzz corpus's script all take the columns
// from here; the script (fuzz/make_corpus.py) reads this file's rows as they are written, an
// array of `{Id::name, first column, width, FieldKind::kind}` rows and `layoutOf(tag, rows)`,
// and stops on a layout it cannot read whole. The independent model
// (tools/oracle) keeps its own on purpose: it is the second reading the difference test
// compares with.
//
// A field's columns are those it has when no field before it ends early at a comma (an
// integer field does); the readers take the fields one after the other, by their widths.
// Standard library only: railgen, which stands apart from railconv's libraries, includes it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace railconv::record_layout {

// How a field is read: an integer stored in 32 or 64 bits, or bytes as they stand. A field
// that railconv does not use is still read by its kind, so an unused integer field must hold
// an integer or blanks.
enum class FieldKind { int32, int64, text };

template <class FieldId>
struct Field {
  FieldId id;
  int firstColumn;
  int width;
  FieldKind kind;

  constexpr int lastColumn() const { return firstColumn + width - 1; }
  // Where the field starts in a row's bytes.
  constexpr size_t offset() const { return static_cast<size_t>(firstColumn - 1); }
};

// The fields of one kind of record (or of one item of a row of items), rows in the order of
// their ids, which is their column order.
template <class FieldId, size_t N>
struct RecordLayout {
  // What a writer puts in the first field (the tag), or nothing for an item; the readers pass
  // over it.
  std::string_view tag;
  std::array<Field<FieldId>, N> fields;

  constexpr const Field<FieldId>& operator[](FieldId id) const {
    return fields[static_cast<size_t>(id)];
  }
  constexpr int width() const { return fields.back().lastColumn(); }
  // Each row stands at its id's place, the columns follow on from column 1 without a gap, and
  // a tag fills its text field.
  constexpr bool isWellFormed() const {
    if (!tag.empty() &&
        (fields[0].kind != FieldKind::text || static_cast<size_t>(fields[0].width) != tag.size())) {
      return false;
    }
    int next = 1;
    for (size_t i = 0; i < N; ++i) {
      if (static_cast<size_t>(fields[i].id) != i || fields[i].firstColumn != next ||
          fields[i].width <= 0) {
        return false;
      }
      next = fields[i].firstColumn + fields[i].width;
    }
    return true;
  }
};

// A layout from its rows, which the compiler counts.
template <class FieldId, size_t N>
constexpr RecordLayout<FieldId, N> layoutOf(std::string_view tag,
                                            const Field<FieldId> (&fields)[N]) {
  RecordLayout<FieldId, N> layout{tag, {}};
  for (size_t i = 0; i < N; ++i) layout.fields[i] = fields[i];
  return layout;
}

// Points and references come five to a row after their record's header row.
inline constexpr int kItemsPerRow = 5;

// The names of the fields railconv does not use are those that the generated files give
// them (tools/railgen).
enum class NodeField {
  tag,
  number,
  mesh,
  longitude,
  latitude,
  stationFlag,
  stationCode,
  prefecture,
  linkEnds,
  elevation,
  lineSerial,
};
inline constexpr Field<NodeField> kNodeRecordFields[] = {
    {NodeField::tag, 1, 3, FieldKind::text},
    {NodeField::number, 4, 6, FieldKind::int32},
    {NodeField::mesh, 10, 6, FieldKind::int32},
    {NodeField::longitude, 16, 8, FieldKind::int32},  // tenths of an arc-second
    {NodeField::latitude, 24, 8, FieldKind::int32},
    {NodeField::stationFlag, 32, 2, FieldKind::int32},  // 0: a plain node
    {NodeField::stationCode, 34, 10, FieldKind::int64},
    {NodeField::prefecture, 44, 3, FieldKind::int32},
    {NodeField::linkEnds, 47, 2, FieldKind::int32},
    {NodeField::elevation, 49, 6, FieldKind::int32},
    {NodeField::lineSerial, 55, 6, FieldKind::int32},
};
inline constexpr auto kNodeRecord = layoutOf("ND ", kNodeRecordFields);

enum class LinkField { tag, keyA, serial, mesh, lengthMetres, keyB, tracks, routeCode, pointCount };
inline constexpr Field<LinkField> kLinkHeaderFields[] = {
    {LinkField::tag, 1, 3, FieldKind::text},
    {LinkField::keyA, 4, 6, FieldKind::int32},
    {LinkField::serial, 10, 6, FieldKind::int32},
    {LinkField::mesh, 16, 6, FieldKind::int32},
    {LinkField::lengthMetres, 22, 6, FieldKind::int32},
    {LinkField::keyB, 28, 6, FieldKind::int32},
    {LinkField::tracks, 34, 2, FieldKind::int32},
    {LinkField::routeCode, 36, 10, FieldKind::int64},
    {LinkField::pointCount, 46, 6, FieldKind::int32},
};
inline constexpr auto kLinkHeader = layoutOf("LK ", kLinkHeaderFields);

// One point of a link's point rows, columns counted from the point's first.
enum class PointField { longitude, latitude };
inline constexpr Field<PointField> kPointItemFields[] = {
    {PointField::longitude, 1, 8, FieldKind::int32},
    {PointField::latitude, 9, 8, FieldKind::int32},
};
inline constexpr auto kPointItem = layoutOf("", kPointItemFields);

enum class LineField {
  tag,
  serial,
  firstNode,
  lastNode,
  stationCount,
  lengthMetres,
  lineFlag,
  routeCode,
  referenceCount,
};
inline constexpr Field<LineField> kLineHeaderFields[] = {
    {LineField::tag, 1, 3, FieldKind::text},
    {LineField::serial, 4, 6, FieldKind::int32},
    {LineField::firstNode, 10, 6, FieldKind::int32},
    {LineField::lastNode, 16, 6, FieldKind::int32},
    {LineField::stationCount, 22, 6, FieldKind::int32},
    {LineField::lengthMetres, 28, 8, FieldKind::int32},
    {LineField::lineFlag, 36, 2, FieldKind::int32},  // 0: the line writes no track
    {LineField::routeCode, 38, 10, FieldKind::int64},
    {LineField::referenceCount, 48, 6, FieldKind::int32},
};
inline constexpr auto kLineHeader = layoutOf("LN ", kLineHeaderFields);

// One reference (to a link, by its two keys) of a line's reference rows.
enum class ReferenceField { keyA, keyB, tracks };
inline constexpr Field<ReferenceField> kReferenceItemFields[] = {
    {ReferenceField::keyA, 1, 6, FieldKind::int64},
    {ReferenceField::keyB, 7, 6, FieldKind::int64},
    {ReferenceField::tracks, 13, 2, FieldKind::int32},
};
inline constexpr auto kReferenceItem = layoutOf("", kReferenceItemFields);

enum class StationField { tag, code, prefecture, name };
inline constexpr Field<StationField> kStationRecordFields[] = {
    {StationField::tag, 1, 3, FieldKind::text},
    {StationField::code, 4, 10, FieldKind::int64},
    {StationField::prefecture, 14, 3, FieldKind::int32},
    {StationField::name, 17, 60, FieldKind::text},
};
inline constexpr auto kStationRecord = layoutOf("ST ", kStationRecordFields);

enum class RouteField { tag, code, operatorNumber, kind, name };
inline constexpr Field<RouteField> kRouteRecordFields[] = {
    {RouteField::tag, 1, 3, FieldKind::text},
    {RouteField::code, 4, 10, FieldKind::int64},
    {RouteField::operatorNumber, 14, 3, FieldKind::int32},
    {RouteField::kind, 17, 2, FieldKind::int32},
    {RouteField::name, 19, 58, FieldKind::text},  // stored in 60 bytes, two blanks after it
};
inline constexpr auto kRouteRecord = layoutOf("RT ", kRouteRecordFields);

static_assert(kNodeRecord.isWellFormed() && kLinkHeader.isWellFormed() &&
              kPointItem.isWellFormed() && kLineHeader.isWellFormed() &&
              kReferenceItem.isWellFormed() && kStationRecord.isWellFormed() &&
              kRouteRecord.isWellFormed());

}  // namespace railconv::record_layout
