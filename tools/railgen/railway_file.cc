/*
 * Builds the complete file text in one in-memory string. formatRailwayFile writes the title and
 * the header, then passes each record of the network to the put function for its section, which
 * appends fixed-width fields. Links and lines hold no lists of their own: each names a slice of
 * the shared points or references array by first index and count. The header comes before the
 * sections, so its row counts are computed in advance by rowsForItems and must agree with the row
 * breaks that putLink and putLine make. A value too wide for its field throws std::logic_error,
 * and no partial text is returned.
 */
#include "tools/railgen/railway_file.h"

#include <stdexcept>
#include <string_view>

namespace railgen {
namespace {

constexpr std::string_view kRowEnd = "\r\n";
// Shared by the row arithmetic and the writing loops, so the header's row counts follow when it
// changes.
constexpr int kItemsPerRow = 5;

// Record tags in columns 1-3; the reader ignores them.
constexpr std::string_view kNodeTag = "ND ";
constexpr std::string_view kLinkTag = "LK ";
constexpr std::string_view kLineTag = "LN ";
constexpr std::string_view kStationTag = "ST ";
constexpr std::string_view kRouteTag = "RT ";

// Appends `value` right-aligned in `width` columns. The generator only makes values that
// fit, so one that does not is a fault in the generator, not in the data.
void putInt(std::string& out, std::int64_t value, int width) {
  // An int64 needs at most 19 digits and a sign. Digits are stored lowest first and copied out
  // backwards.
  char digits[24];
  int length = 0;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps the lowest int64 value defined, where -value would
  // overflow.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Runs once even for 0, so zero is written as a digit.
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[length++] = '-';
  // Must come before the padding, where a negative width - length would become a huge unsigned
  // count.
  if (length > width) throw std::logic_error("value does not fit its field");
  out.append(static_cast<std::size_t>(width - length), ' ');
  while (length > 0) out.push_back(digits[--length]);
}

void putBlanks(std::string& out, int width) {
  out.append(static_cast<std::size_t>(width), ' ');
}

// Appends `text` left-aligned and blank-padded to `width` bytes.
void putText(std::string& out, std::string_view text, std::size_t width) {
  // Widths are in bytes: 60 bytes hold 30 two-byte Shift-JIS characters. Long text throws and is
  // not cut, since a cut could split a pair.
  if (text.size() > width) throw std::logic_error("text does not fit its field");
  out.append(text);
  out.append(width - text.size(), ' ');
}

void endRow(std::string& out) {
  out.append(kRowEnd);
}

// First-level grid square of the national mesh: 1.5 times the latitude in degrees, then
// the longitude in degrees less 100.
std::int32_t meshCode(GeoPoint p) {
  // Each division truncates before the parts are joined: latitude 38.2 gives 57 (from 57.3) and
  // longitude 140.9 gives 40, so the code is 5740.
  return (p.lat / (kTenthsPerDegree * 2 / 3)) * 100 + (p.lon / kTenthsPerDegree - 100);
}

// Counts each link's own row plus its point rows: a link with 7 points adds 1 + 2 = 3.
std::int64_t linkSectionRows(const Network& network) {
  std::int64_t rows = 0;
  for (const Link& link : network.links) rows += 1 + rowsForItems(link.pointCount);
  return rows;
}

std::int64_t lineSectionRows(const Network& network) {
  std::int64_t rows = 0;
  for (const Line& line : network.lines) rows += 1 + rowsForItems(line.referenceCount);
  return rows;
}

void putHeader(std::string& out, const Network& network) {
  // The third and fourth counts are rows, not records; the number of link records is the sixth.
  const std::int64_t counts[] = {
      static_cast<std::int64_t>(network.nodes.size()),
      static_cast<std::int64_t>(network.nodes.size()),
      linkSectionRows(network),
      lineSectionRows(network),
      static_cast<std::int64_t>(network.stations.size()),
      static_cast<std::int64_t>(network.links.size()),
      static_cast<std::int64_t>(network.routes.size()),
  };
  bool first = true;
  for (std::int64_t count : counts) {
    if (!first) out.push_back(' ');
    first = false;
    out.append(std::to_string(count));
  }
  endRow(out);
}

void putNode(std::string& out, const Node& node) {
  out.append(kNodeTag);
  putInt(out, node.id, 6);
  putInt(out, meshCode(node.position), 6);
  putInt(out, node.position.lon, 8);
  putInt(out, node.position.lat, 8);
  putInt(out, node.stationFlag, 2);
  // The flag decides, so a code held by a node with flag 0 is not written.
  if (node.stationFlag == 0) {
    putBlanks(out, 10);  // a blank field reads as 0
  } else {
    putInt(out, node.stationCode, 10);
  }
  putInt(out, node.prefecture, 3);
  putInt(out, node.linkEnds, 2);
  putInt(out, node.elevation, 6);
  putInt(out, node.lineSerial, 6);
  endRow(out);
}

void putLink(std::string& out, const Network& network, const Link& link) {
  // An empty link has no first point, and its firstPoint may equal points.size(), so the array is
  // not indexed.
  const GeoPoint start = link.pointCount > 0 ? network.points[link.firstPoint] : GeoPoint{};
  out.append(kLinkTag);
  putInt(out, link.keyA, 6);
  putInt(out, link.serial, 6);
  putInt(out, meshCode(start), 6);
  putInt(out, link.lengthMetres, 6);
  putInt(out, link.keyB, 6);
  putInt(out, link.tracks, 2);
  putInt(out, link.routeCode, 10);
  putInt(out, link.pointCount, 6);
  endRow(out);
  for (std::int32_t m = 0; m < link.pointCount; ++m) {
    const GeoPoint p = network.points[link.firstPoint + static_cast<std::size_t>(m)];
    putInt(out, p.lon, 8);
    putInt(out, p.lat, 8);
    // Ends a row after every fifth point and after the last: 7 points give rows of 5 and 2. With
    // exactly 5, both tests hold at m = 4 and one row end is written.
    if (m % kItemsPerRow == kItemsPerRow - 1 || m + 1 == link.pointCount) endRow(out);
  }
  // The loop wrote nothing, so this adds the one empty row that rowsForItems counts.
  if (link.pointCount <= 0) endRow(out);
}

void putLine(std::string& out, const Network& network, const Line& line) {
  out.append(kLineTag);
  putInt(out, line.serial, 6);
  putInt(out, line.firstNode, 6);
  putInt(out, line.lastNode, 6);
  putInt(out, line.stationCount, 6);
  putInt(out, line.lengthMetres, 8);
  putInt(out, line.flag, 2);
  putInt(out, line.routeCode, 10);
  putInt(out, line.referenceCount, 6);
  endRow(out);
  for (std::int32_t m = 0; m < line.referenceCount; ++m) {
    const Reference& r = network.references[line.firstReference + static_cast<std::size_t>(m)];
    putInt(out, r.keyA, 6);
    putInt(out, r.keyB, 6);
    putInt(out, r.tracks, 2);
    if (m % kItemsPerRow == kItemsPerRow - 1 || m + 1 == line.referenceCount) endRow(out);
  }
  if (line.referenceCount <= 0) endRow(out);
}

void putStation(std::string& out, const Station& station) {
  out.append(kStationTag);
  putInt(out, station.code, 10);
  putInt(out, station.prefecture, 3);
  putText(out, station.name, 60);
  endRow(out);
}

void putRoute(std::string& out, const Route& route) {
  out.append(kRouteTag);
  putInt(out, route.code, 10);
  putInt(out, route.operatorNumber, 3);
  putInt(out, route.kind, 2);
  putText(out, route.name, 58);
  endRow(out);
}

// Used just to reserve memory, so a low figure costs a reallocation, not correctness. A node row
// is 60 columns plus CR LF, hence 62; a point is 16 bytes, with one more towards row ends.
std::size_t estimatedSize(const Network& network) {
  return 256 + network.nodes.size() * 62 + network.links.size() * 60 + network.points.size() * 17 +
         network.lines.size() * 60 + network.references.size() * 15 +
         (network.stations.size() + network.routes.size()) * 78;
}

}  // namespace

std::int64_t rowsForItems(std::int64_t n) {
  // Rounds up without a remainder test: 5 items give 4 / 5 + 1 = 1 row, 6 give 5 / 5 + 1 = 2.
  return n <= 0 ? 1 : (n - 1) / kItemsPerRow + 1;
}

std::string formatRailwayFile(const Network& network) {
  std::string out;
  out.reserve(estimatedSize(network));
  out.append(network.title);
  endRow(out);
  putHeader(out, network);
  for (const Node& node : network.nodes) putNode(out, node);
  for (const Link& link : network.links) putLink(out, network, link);
  for (const Line& line : network.lines) putLine(out, network, line);
  for (const Station& station : network.stations) putStation(out, station);
  for (const Route& route : network.routes) putRoute(out, route);
  return out;
}

}  // namespace railgen
