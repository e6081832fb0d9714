// The record readers of the railway data file on arbitrary bytes. Byte 0 chooses the reader,
// byte 1 gives the item count of the grouped readers and of skipRows (-8 to 247); the rest
// is the unit. One reader is applied record after record until the unit ends or a record
// fails; after each record one more row is taken as a marker and compared with the row that
// should come next, so a reader that takes too many or too few rows shows. A last mode reads
// the unit in file order: title, header, nodes, links and lines by their running row count,
// stations, routes.
//
// Normal outcomes: failure 24 (only when the rows really ran out) and failure 64, both on the
// unit read. Anything else is a finding, and so is a grouped reader that returns a number of
// items other than its count.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "input/railway_records.h"

namespace {

using railconv::RecordReader;
using railconv::RunFailure;
using railconv::fuzz::finding;
using railconv::fuzz::shown;

constexpr int kUnit = 10;
const char* const kPath = "/fuzz/railway.txt";

enum class Mode {
  title,
  header,
  skip,
  node,
  linkHeader,
  linkPoints,
  lineHeader,
  lineReferences,
  station,
  route,
  fileOrder,
  count
};

// The rows one record of the mode takes; nothing when it depends on the content.
std::optional<size_t> rowsOfRecord(Mode mode, int32_t count) {
  switch (mode) {
    case Mode::skip:
      return static_cast<size_t>(std::max(count, 0));
    case Mode::linkPoints:
    case Mode::lineReferences:
      return count <= 0 ? 1 : static_cast<size_t>((count - 1) / 5 + 1);
    case Mode::title:
    case Mode::header:
    case Mode::fileOrder:
    case Mode::count:
      return std::nullopt;
    default:
      return 1;
  }
}

// Reads one record; false at the end of the route section (a route reader that found no row).
bool readOneRecord(Mode mode, RecordReader& reader, int32_t count) {
  switch (mode) {
    case Mode::title:
      railconv::readTitle(reader);
      return true;
    case Mode::header: {
      railconv::HeaderCounts counts;
      railconv::readHeader(reader, counts);
      return true;
    }
    case Mode::skip:
      railconv::skipRows(reader, count);
      return true;
    case Mode::node:
      railconv::readNodeRecord(reader);
      return true;
    case Mode::linkHeader:
      railconv::readLinkHeader(reader);
      return true;
    case Mode::linkPoints: {
      std::vector<railconv::Point> points(3);  // points are appended after what is there
      railconv::readLinkPoints(reader, count, points);
      if (points.size() != 3 + static_cast<size_t>(std::max(count, 0))) {
        finding("readLinkPoints(%d) gave %zu points", count, points.size() - 3);
      }
      return true;
    }
    case Mode::lineHeader:
      railconv::readLineHeader(reader);
      return true;
    case Mode::lineReferences: {
      std::vector<railconv::LinkReference> refs(4);  // replaced, not appended to
      railconv::readLineReferences(reader, count, refs);
      if (refs.size() != static_cast<size_t>(std::max(count, 0))) {
        finding("readLineReferences(%d) gave %zu references", count, refs.size());
      }
      return true;
    }
    case Mode::station:
      railconv::readStationRecord(reader);
      return true;
    case Mode::route:
      return railconv::readRouteRecord(reader).has_value();
    case Mode::fileOrder:
    case Mode::count:
      break;
  }
  return false;
}

void readRepeatedly(Mode mode, RecordReader& reader, int32_t count,
                    const std::vector<std::string_view>& rows) {
  const std::optional<size_t> wanted = rowsOfRecord(mode, count);
  size_t next = 0;  // index of the row that the reader should hand out next
  for (;;) {
    try {
      if (!readOneRecord(mode, reader, count)) {
        if (next != rows.size()) {
          finding("route reader saw the end with %zu rows left", rows.size() - next);
        }
        return;
      }
    } catch (const RunFailure& failure) {
      railconv::fuzz::checkFailureUnit(failure, kUnit, kPath);
      if (failure.number() == railconv::kConversionError) return;
      if (failure.number() != railconv::kEndOfFile) {
        finding("record reader ended with failure %d", failure.number());
      }
      // Only a record that needs more rows than are left may meet the end.
      if (wanted && next + *wanted <= rows.size()) {
        finding("end of file at row %zu of %zu, for a record of %zu rows", next, rows.size(),
                *wanted);
      }
      return;
    }
    std::optional<std::string_view> marker = reader.readRowOrEnd();
    if (!wanted) {
      // Title and header take as many rows as their values need: no marker to compare.
      if (!marker) return;
      continue;
    }
    next += *wanted;
    if (next > rows.size()) finding("a record of %zu rows read past the last row", *wanted);
    if (next == rows.size()) {
      if (marker) finding("a row '%s' after the last row", shown(*marker).c_str());
      return;
    }
    if (!marker || *marker != rows[next]) {
      finding("after a record, row %zu is '%s', expected '%s'", next,
              marker ? shown(*marker).c_str() : "(end)", shown(rows[next]).c_str());
    }
    ++next;
  }
}

void readInFileOrder(RecordReader& reader) {
  railconv::readTitle(reader);
  railconv::HeaderCounts header;
  railconv::readHeader(reader, header);
  for (int32_t i = 0; i < header.nodeRows; ++i) railconv::readNodeRecord(reader);

  std::vector<railconv::Point> points;
  railconv::SectionExtent links(header.linkRows);
  for (int32_t i = 1; i <= links.maxRecords(); ++i) {
    railconv::LinkHeader link = railconv::readLinkHeader(reader);
    points.clear();
    railconv::readLinkPoints(reader, link.pointCount, points);
    links.addRecord(link.pointCount);
    if (links.isComplete()) break;
  }

  std::vector<railconv::LinkReference> refs;
  railconv::SectionExtent lines(header.lineRows);
  for (int32_t i = 1; i <= lines.maxRecords(); ++i) {
    railconv::LineHeader line = railconv::readLineHeader(reader);
    railconv::readLineReferences(reader, line.refCount, refs);
    lines.addRecord(line.refCount);
    if (lines.isComplete()) break;
  }

  for (int32_t j = 1; j <= header.stationCount; ++j) railconv::readStationRecord(reader);
  for (int32_t k = 1; k <= header.routeCount; ++k) {
    if (!railconv::readRouteRecord(reader)) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Mode mode = static_cast<Mode>(data[0] % static_cast<uint8_t>(Mode::count));
  const int32_t count = static_cast<int32_t>(data[1]) - 8;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::vector<std::string_view> rows = railconv::fuzz::splitRows(bytes);
  RecordReader reader(std::make_unique<railconv::StringSource>(std::string(bytes)),
                      railconv::UnitId{kUnit, kPath});
  if (mode != Mode::fileOrder) {
    readRepeatedly(mode, reader, count, rows);
    return 0;
  }
  try {
    readInFileOrder(reader);
  } catch (const RunFailure& failure) {
    railconv::fuzz::checkFailureUnit(failure, kUnit, kPath);
    if (failure.number() != railconv::kEndOfFile &&
        failure.number() != railconv::kConversionError) {
      finding("reading in file order ended with failure %d", failure.number());
    }
  }
  return 0;
}
