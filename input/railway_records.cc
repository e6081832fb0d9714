#include "input/railway_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "input/record_layout.h"
#include "input/record_reading.h"
#include "textio/fields.h"
#include "textio/grouped_fields.h"
#include "textio/list_input.h"

namespace railconv {

// The readers below name the table's records and fields.
using namespace record_layout;

namespace {

// The usual form of an integer field, wholly within its row: blanks, an optional sign, then
// digits to the field's end. Anything else (a comma, a blank among the digits, a field past
// the row's end, a width that could overflow) has none, and goes to readIntField.
[[gnu::always_inline]] inline bool readUsualIntField(std::string_view row, size_t column,
                                                     size_t width, int64_t& value) {
  if (width > 18 || column + width > row.size()) return false;
  const char* p = row.data() + column;
  const char* const end = p + width;
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  int64_t magnitude = 0;
  for (; p < end; ++p) {
    unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// The same for a field of at most eight columns, as one 64-bit word: the eight bytes that end
// with the field, those before it taken as blanks. The blanks and the sign become zeros and
// the eight digits are checked and combined in a few steps, with no branch that depends on
// how many digits there are: most fields of a railway data file go through here.
// (Both give their value through `value`: an optional returned through memory cost a stalled
// load on every field.)
[[gnu::always_inline]] inline bool readUsualShortField(std::string_view row, size_t column,
                                                       size_t width, int64_t& value) {
  const size_t end = column + width;
  if constexpr (std::endian::native != std::endian::little) {
    return readUsualIntField(row, column, width, value);
  }
  if (width == 0 || width > 8 || end > row.size() || end < 8) {
    return readUsualIntField(row, column, width, value);
  }
  uint64_t bytes = 0;
  std::memcpy(&bytes, row.data() + end - 8, 8);  // the field's first column in its lowest byte
  constexpr uint64_t kBlanks = 0x2020202020202020;
  constexpr uint64_t kZeros = 0x3030303030303030;
  const uint64_t before = width == 8 ? 0 : ~uint64_t{0} >> (8 * width);
  bytes = (bytes & ~before) | (kBlanks & before);
  uint64_t notBlank = bytes ^ kBlanks;
  if (notBlank == 0) {
    value = 0;
    return true;
  }
  const int first = std::countr_zero(notBlank) & ~7;  // the bit where the first other byte starts
  const uint64_t leading = (uint64_t{1} << first) - 1;
  bytes = (bytes & ~leading) | (kZeros & leading);
  const auto sign = static_cast<char>(bytes >> first);
  const bool negative = sign == '-';
  if (negative || sign == '+') {
    bytes = (bytes & ~(uint64_t{0xFF} << first)) | (uint64_t{0x30} << first);
  }
  // Every byte from '0' to '9': none below, none above, none with its high bit.
  if (((bytes - kZeros) | (bytes + 0x4646464646464646) | bytes) & 0x8080808080808080) {
    return false;
  }
  uint64_t digits = bytes - kZeros;
  digits = digits * 10 + (digits >> 8);
  digits = (((digits & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((digits >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
  const auto magnitude = static_cast<int64_t>(digits);
  value = negative ? -magnitude : magnitude;
  return true;
}

// A field wider than eight columns (the codes of ten) whose columns before its last eight are
// blanks, as nearly all are: its last eight read as one word; any other through
// readUsualIntField.
[[gnu::always_inline]] inline bool readUsualWideField(std::string_view row, size_t column,
                                                      size_t width, int64_t& value) {
  if (width <= 8 || width > 16 || column + width > row.size()) {
    return readUsualIntField(row, column, width, value);
  }
  const size_t blanks = width - 8;
  for (size_t i = 0; i < blanks; ++i) {
    if (row[column + i] != ' ') return readUsualIntField(row, column, width, value);
  }
  return readUsualShortField(row, column + blanks, 8, value);
}

// FieldCursor's reading of a record's fields, field for field, with the usual form read
// first: nearly every field of a railway data file has it, the million points of a national
// file among them. Any other field goes through the cursor from the same column.
class RecordFields {
 public:
  RecordFields(std::string_view row, const RecordReader& unit) : cursor_(row, unit) {}

  [[gnu::always_inline]] int32_t readInt32(size_t width) {
    int64_t usual = 0;
    if (readUsualShortField(cursor_.row(), cursor_.column(), width, usual) &&
        usual >= std::numeric_limits<int32_t>::min() &&
        usual <= std::numeric_limits<int32_t>::max()) {
      cursor_.skipChars(width);
      return static_cast<int32_t>(usual);
    }
    return cursor_.readInt32(width);
  }
  [[gnu::always_inline]] int64_t readInt64(size_t width) {
    int64_t usual = 0;
    if (width <= 8 ? readUsualShortField(cursor_.row(), cursor_.column(), width, usual)
                   : readUsualWideField(cursor_.row(), cursor_.column(), width, usual)) {
      cursor_.skipChars(width);
      return usual;
    }
    return cursor_.readInt64(width);
  }
  void readChars(size_t width, std::span<char> target) { cursor_.readChars(width, target); }
  void skipChars(size_t width) { cursor_.skipChars(width); }

 private:
  FieldCursor cursor_;
};

constexpr auto kLongitude = kPointItem[PointField::longitude];
constexpr auto kLatitude = kPointItem[PointField::latitude];
static_assert(kLongitude.width <= 8 && kLatitude.width <= 8 &&
                  kLongitude.kind == FieldKind::int32 && kLatitude.kind == FieldKind::int32,
              "a point's fields are read as one word each, and their values fit an int32");

// A row of points of the usual form, every wanted field wholly within the row and read as one
// word: nearly every point row, a million in a national file. Gives the points through
// `points`; false when any field is another form, which RecordFields then reads from the
// row's start.
bool readUsualPointRow(std::string_view row, std::span<Point> points) {
  constexpr auto kPointWidth = static_cast<size_t>(kPointItem.width());
  if (row.size() < kPointWidth * points.size()) return false;
  bool usual = true;
  size_t column = 0;
  for (Point& point : points) {
    int64_t lon = 0;
    int64_t lat = 0;
    // Both fields always, so that the row is read without a branch for each.
    const bool lonUsual = readUsualShortField(row, column + kLongitude.offset(),
                                              static_cast<size_t>(kLongitude.width), lon);
    const bool latUsual = readUsualShortField(row, column + kLatitude.offset(),
                                              static_cast<size_t>(kLatitude.width), lat);
    usual = usual && lonUsual && latUsual;
    point = {static_cast<int32_t>(lon), static_cast<int32_t>(lat)};
    column += kPointWidth;
  }
  return usual;
}

}  // namespace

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
  reader.skipRows(count);
}

NodeRecord readNodeRecord(RecordReader& reader) {
  RecordFields row(reader.readRow(), reader);
  NodeRecord node;
  readRecord<kNodeRecord, Into<NodeField::longitude, &NodeRecord::nodeLon>,
             Into<NodeField::latitude, &NodeRecord::nodeLat>,
             Into<NodeField::stationFlag, &NodeRecord::isStation>,
             Into<NodeField::stationCode, &NodeRecord::stationCode>>(row, node);
  return node;
}

LinkHeader readLinkHeader(RecordReader& reader) {
  RecordFields row(reader.readRow(), reader);
  LinkHeader link;
  readRecord<kLinkHeader, Into<LinkField::keyA, &LinkHeader::keyA>,
             Into<LinkField::keyB, &LinkHeader::keyB>,
             Into<LinkField::pointCount, &LinkHeader::pointCount>>(row, link);
  return link;
}

void readLinkPoints(RecordReader& reader, int32_t pointCount, std::vector<Point>& points) {
  if (pointCount <= 0) {
    reader.readRow();
    return;
  }
  for (int64_t index = 0; index < pointCount; index += kItemsPerRow) {
    const std::string_view row = reader.readRow();
    const auto pairs = static_cast<size_t>(std::min<int64_t>(kItemsPerRow, pointCount - index));
    const size_t at = points.size();
    points.resize(at + pairs);
    if (readUsualPointRow(row, std::span(points).subspan(at))) continue;
    points.resize(at);
    RecordFields fields(row, reader);
    for (size_t i = 0; i < pairs; ++i) {
      Point point;
      readRecord<kPointItem, Into<PointField::longitude, &Point::lon>,
                 Into<PointField::latitude, &Point::lat>>(fields, point);
      points.push_back(point);
    }
  }
}

LineHeader readLineHeader(RecordReader& reader) {
  RecordFields row(reader.readRow(), reader);
  LineHeader line;
  readRecord<kLineHeader, Into<LineField::lineFlag, &LineHeader::lineFlag>,
             Into<LineField::routeCode, &LineHeader::routeCode>,
             Into<LineField::referenceCount, &LineHeader::refCount>>(row, line);
  return line;
}

void readLineReferences(RecordReader& reader, int32_t refCount, std::vector<LinkReference>& refs) {
  refs.clear();
  readRepeatedGroups<RecordFields>(reader, refCount, kItemsPerRow, [&](RecordFields& row, int64_t) {
    LinkReference ref;
    readRecord<kReferenceItem, Into<ReferenceField::keyA, &LinkReference::refKeyA>,
               Into<ReferenceField::keyB, &LinkReference::refKeyB>>(row, ref);
    refs.push_back(ref);
  });
}

StationRecord readStationRecord(RecordReader& reader) {
  RecordFields row(reader.readRow(), reader);
  StationRecord station;
  readRecord<kStationRecord, Into<StationField::code, &StationRecord::code>,
             Into<StationField::name, &StationRecord::name>>(row, station);
  return station;
}

std::optional<RouteRecord> readRouteRecord(RecordReader& reader) {
  std::optional<std::string_view> text = reader.readRowOrEnd();
  if (!text) return std::nullopt;
  RecordFields row(*text, reader);
  RouteRecord route;
  readRecord<kRouteRecord, Into<RouteField::code, &RouteRecord::code>,
             Into<RouteField::kind, &RouteRecord::kind>,
             Into<RouteField::name, &RouteRecord::name>>(row, route);
  return route;
}

}  // namespace railconv
