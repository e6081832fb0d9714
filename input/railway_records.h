// The records of the railway data file and the readers that consume them. Each reader takes
// whole rows; an integer field that does not read stops the run with failure 64, and the end
// of the file inside a record with failure 24.
//
// Sections, in order: title row, header, nodes, links, lines, stations, routes. The link and
// line sections are given in rows and read record by record (see SectionExtent).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "input/name60.h"
#include "input/record_layout.h"
#include "textio/record_reader.h"

namespace railconv {

// The seven integers of the header row.
struct HeaderCounts {
  int32_t first = 0;  // read and not used
  int32_t nodeRows = 0;
  int32_t linkRows = 0;
  int32_t lineRows = 0;
  int32_t stationCount = 0;
  int32_t sixth = 0;  // read and not used
  int32_t routeCount = 0;
};

struct NodeRecord {
  int32_t nodeLon = 0;
  int32_t nodeLat = 0;
  int32_t isStation = 0;
  int64_t stationCode = 0;
};

struct LinkHeader {
  int32_t keyA = 0;
  int32_t keyB = 0;
  int32_t pointCount = 0;
};

struct Point {
  int32_t lon = 0;
  int32_t lat = 0;
};

struct LineHeader {
  int32_t lineFlag = 0;
  int64_t routeCode = 0;
  int32_t refCount = 0;
};

struct LinkReference {
  int64_t refKeyA = 0;
  int64_t refKeyB = 0;
};

struct StationRecord {
  int64_t code = 0;
  Name60 name{};
};

struct RouteRecord {
  int64_t code = 0;
  int32_t kind = 0;
  Name60 name{};  // the 58 bytes of the field, then two blanks
};

// The title row, read as one list-directed value and discarded.
void readTitle(RecordReader& reader);
// The header values; they go into `counts`, and a value the row does not give keeps the one
// `counts` holds.
void readHeader(RecordReader& reader, HeaderCounts& counts);
// Consumes `count` rows whatever they hold (none for 0 or less).
void skipRows(RecordReader& reader, int64_t count);

NodeRecord readNodeRecord(RecordReader& reader);
LinkHeader readLinkHeader(RecordReader& reader);
// The point rows of a link: five points to a row (record_layout::kItemsPerRow); one ignored row
// when `pointCount` is 0 or less. Appends the points to `points`.
void readLinkPoints(RecordReader& reader, int32_t pointCount, std::vector<Point>& points);
LineHeader readLineHeader(RecordReader& reader);
// The reference rows of a line: five references to a row; replaces the content of `refs`.
void readLineReferences(RecordReader& reader, int32_t refCount, std::vector<LinkReference>& refs);
StationRecord readStationRecord(RecordReader& reader);
// Nothing at the end of the file, where the route section may end early.
std::optional<RouteRecord> readRouteRecord(RecordReader& reader);

// The first node row of the file: after the title and the counts.
inline constexpr int64_t kFirstNodeRow = 3;

// The rows a link or line record takes: its header row and ((items - 1) div 5) + 1 item rows
// (five items to a row).
constexpr int64_t recordRows(int32_t itemCount) {
  return 1 + (int64_t{itemCount} - 1) / record_layout::kItemsPerRow + 1;
}

// The running row count that ends the link and line sections: a record adds its rows, and the
// section ends after the record that brings the count to the section's rows.
class SectionExtent {
 public:
  explicit SectionExtent(int32_t rows) : rows_(rows) {}
  int32_t maxRecords() const { return rows_; }
  void addRecord(int32_t itemCount) { rowsRead_ += recordRows(itemCount); }
  bool isComplete() const { return rowsRead_ >= rows_; }

 private:
  int32_t rows_;
  int64_t rowsRead_ = 0;
};

}  // namespace railconv
