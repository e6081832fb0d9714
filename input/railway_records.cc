/*
 * Turns rows of the data file into records, taking each row from the reader and cutting it into
 * fields of fixed width from left to right. The title and header rows are read as lists of values
 * instead. A link or line header gives the item count that its item reader needs, and the item
 * rows must be taken right after it, or the next header would be read from the wrong row.
 */
#include "input/railway_records.h"

#include <array>

#include "textio/fields.h"
#include "textio/grouped_fields.h"
#include "textio/list_input.h"

namespace railconv {

void readTitle(RecordReader& reader) {
  std::array<char, 120> title{};
  const ListTarget targets[] = {std::span<char>(title)};
  readListValues(reader, targets);
}

void readHeader(RecordReader& reader, HeaderCounts& counts) {
  // Targets stand in the order of the values in the row; first and sixth hold their places so that
  // the later values land in the right fields.
  const ListTarget targets[] = {&counts.first,     &counts.nodeRows,     &counts.linkRows,
                                &counts.lineRows,  &counts.stationCount, &counts.sixth,
                                &counts.routeCount};
  readListValues(reader, targets);
}

void skipRows(RecordReader& reader, int64_t count) {
  for (int64_t i = 0; i < count; ++i) reader.readRow();
}

NodeRecord readNodeRecord(RecordReader& reader) {
  FieldCursor row(reader.readRow(), reader);
  NodeRecord node;
  // Fields that are not kept are still read: each moves the cursor on, and one that does not hold
  // an integer stops the run. The widths put nodeLon in columns 16 to 23.
  row.skipChars(3);
  row.readInt32(6);
  row.readInt32(6);
  node.nodeLon = row.readInt32(8);
  node.nodeLat = row.readInt32(8);
  node.isStation = row.readInt32(2);
  node.stationCode = row.readInt64(10);
  row.readInt32(3);
  row.readInt32(2);
  row.readInt32(6);
  row.readInt32(6);
  return node;
}

LinkHeader readLinkHeader(RecordReader& reader) {
  FieldCursor row(reader.readRow(), reader);
  LinkHeader link;
  row.skipChars(3);
  // keyA stands in columns 4 to 9, keyB in 28 to 33 and pointCount in 46 to 51; a changed width
  // shifts every field behind it.
  link.keyA = row.readInt32(6);
  row.readInt32(6);
  row.readInt32(6);
  row.readInt32(6);
  link.keyB = row.readInt32(6);
  row.readInt32(2);
  row.readInt64(10);
  link.pointCount = row.readInt32(6);
  return link;
}

void readLinkPoints(RecordReader& reader, int32_t pointCount, std::vector<Point>& points) {
  // Seven points take two rows, one of five and one of two.
  readRepeatedGroups(reader, pointCount, 5, [&](FieldCursor& row, int64_t) {
    Point point;
    point.lon = row.readInt32(8);
    point.lat = row.readInt32(8);
    points.push_back(point);
  });
}

LineHeader readLineHeader(RecordReader& reader) {
  FieldCursor row(reader.readRow(), reader);
  LineHeader line;
  row.skipChars(3);
  row.readInt32(6);
  row.readInt32(6);
  row.readInt32(6);
  row.readInt32(6);
  row.readInt32(8);
  // The fields before this one fill 35 columns, so lineFlag is in 36 to 37, routeCode in 38 to 47
  // and refCount in 48 to 53.
  line.lineFlag = row.readInt32(2);
  line.routeCode = row.readInt64(10);
  line.refCount = row.readInt32(6);
  return line;
}

void readLineReferences(RecordReader& reader, int32_t refCount, std::vector<LinkReference>& refs) {
  // Lets a caller use one vector for many lines without carrying over references.
  refs.clear();
  readRepeatedGroups(reader, refCount, 5, [&](FieldCursor& row, int64_t) {
    LinkReference ref;
    ref.refKeyA = row.readInt64(6);
    ref.refKeyB = row.readInt64(6);
    // Read and dropped, since the next reference starts only after these two columns.
    row.readInt32(2);
    refs.push_back(ref);
  });
}

StationRecord readStationRecord(RecordReader& reader) {
  FieldCursor row(reader.readRow(), reader);
  StationRecord station;
  row.skipChars(3);
  station.code = row.readInt64(10);
  row.readInt32(3);
  row.readChars(60, station.name);
  return station;
}

std::optional<RouteRecord> readRouteRecord(RecordReader& reader) {
  // The end of the file is an ordinary result here; readStationRecord uses readRow, where it stops
  // the run.
  std::optional<std::string_view> text = reader.readRowOrEnd();
  if (!text) return std::nullopt;
  FieldCursor row(*text, reader);
  RouteRecord route;
  row.skipChars(3);
  route.code = row.readInt64(10);
  row.readInt32(3);
  route.kind = row.readInt32(2);
  row.readChars(58, route.name);
  return route;
}

}  // namespace railconv
