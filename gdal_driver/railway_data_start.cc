#include "gdal_driver/railway_data_start.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "input/railway_records.h"
#include "input/record_layout.h"
#include "textio/byte_stream.h"
#include "textio/record_reader.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

// How many rows after the counts are looked at for a node.
constexpr int kNodeRowsLookedAt = 8;
// Coordinates are tenths of an arc-second: 180 and 90 degrees.
constexpr int64_t kLongitudeLimit = 180 * 36000;
constexpr int64_t kLatitudeLimit = 90 * 36000;

RecordReader readerOf(std::string_view bytes) {
  return RecordReader(std::make_unique<StringSource>(std::string(bytes)), UnitId{10, "start"});
}

// The counts as railconv reads them, with the reader placed on the row after them; nothing
// when railconv would stop there (or the start ends before them).
std::optional<HeaderCounts> countsOf(RecordReader& reader) {
  try {
    readTitle(reader);
    HeaderCounts counts;
    readHeader(reader, counts);
    return counts;
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

// A node's position: its longitude and its latitude, side by side.
constexpr record_layout::Field kLongitude =
    record_layout::kNodeRecord[record_layout::NodeField::longitude];
constexpr record_layout::Field kLatitude =
    record_layout::kNodeRecord[record_layout::NodeField::latitude];
static_assert(kLatitude.firstColumn == kLongitude.lastColumn() + 1);
constexpr size_t kPositionOffset = kLongitude.offset();
constexpr size_t kPositionWidth =
    static_cast<size_t>(kLongitude.width) + static_cast<size_t>(kLatitude.width);

// Whether the row is a node as railconv reads one: its position in its own columns (digits
// and blanks), somewhere on the globe other than 0/0.
bool isNodeRow(std::string_view row) {
  if (row.size() < kPositionOffset + kPositionWidth ||
      row.substr(kPositionOffset, kPositionWidth).find_first_not_of(" 0123456789") !=
          std::string_view::npos) {
    return false;
  }
  RecordReader reader = readerOf(row);
  try {
    NodeRecord node = readNodeRecord(reader);
    return (node.nodeLon != 0 || node.nodeLat != 0) &&
           std::abs(int64_t{node.nodeLon}) <= kLongitudeLimit &&
           std::abs(int64_t{node.nodeLat}) <= kLatitudeLimit;
  } catch (const RunStop&) {
    return false;
  }
}

enum class NextRows { nodes, none, others };

// Whether one of the next rows is a node, or no row follows but blank ones.
NextRows nextRows(RecordReader& reader) {
  NextRows found = NextRows::none;
  for (int i = 0; i < kNodeRowsLookedAt; ++i) {
    std::optional<std::string_view> row = reader.readRowOrEnd();
    if (!row) break;
    if (row->find_first_not_of(" \t\r") == std::string_view::npos) continue;
    found = NextRows::others;
    if (isNodeRow(*row)) return NextRows::nodes;
  }
  return found;
}

bool isCountByte(char c) {
  return (c >= '0' && c <= '9') ||
         std::string_view(" \t\r\n,+-.*/'\"eEdD").find(c) != std::string_view::npos;
}

// A file of a title and its counts alone: after the title's row, counts and nothing else.
bool holdsCountsAlone(std::string_view rows) {
  size_t title = rows.find_first_not_of(" \t\r\n");
  size_t after = rows.find('\n', title);
  if (title == std::string_view::npos || after == std::string_view::npos) return false;
  std::string_view counts = rows.substr(after + 1);
  bool digit = false;
  for (char c : counts) {
    if (!isCountByte(c)) return false;
    digit = digit || (c >= '0' && c <= '9');
  }
  return digit;
}

// The whole rows of `start`: a last row cut by the end of the start is left out.
std::string_view wholeRows(std::string_view start, bool wholeFile) {
  if (start.find('\0') != std::string_view::npos) start = start.substr(0, start.find('\0'));
  if (wholeFile) return start;
  size_t end = start.rfind('\n');
  return end == std::string_view::npos ? std::string_view() : start.substr(0, end + 1);
}

// The rule of looksLikeRailwayData.
bool startsAsRailwayData(std::string_view start, bool wholeFile) {
  std::string_view rows = wholeRows(start, wholeFile);
  if (rows.empty()) return false;
  RecordReader reader = readerOf(rows);
  if (countsOf(reader)) {
    switch (nextRows(reader)) {
      case NextRows::nodes:
        return true;
      case NextRows::none:
        return wholeFile && holdsCountsAlone(rows);
      case NextRows::others:
        return false;
    }
  }
  // Counts that railconv cannot read: the title and the counts as one row each, nodes after.
  RecordReader after = readerOf(rows);
  for (int skipped = 0; skipped < 2; ++skipped) {
    if (!after.readRowOrEnd()) return false;
  }
  return nextRows(after) == NextRows::nodes;
}

}  // namespace

bool looksLikeRailwayData(std::string_view start, bool wholeFile) {
  // GDAL calls it for every file it opens: memory running out is no railway data file here.
  try {
    return startsAsRailwayData(start, wholeFile);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace railconv
