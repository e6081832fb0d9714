/*
 * Turns a Network held in memory into the full text of a railway data file, built up in one
 * string. The header comes before the sections it counts, so the link and line rows are worked out
 * in advance by rowsForItems. The put functions then have to emit exactly that many rows. Field
 * positions and widths come from the record layouts, through RecordRow, which throws
 * std::logic_error when a value is too wide for its field.
 */
#include "tools/railgen/railway_file.h"

#include <string_view>

#include "tools/railgen/record_row.h"

namespace railgen {
namespace {

using namespace railconv::record_layout;

// The string must be saved in binary mode: text mode on Windows would turn the LF into a second CR
// LF.
constexpr std::string_view kRowEnd = "\r\n";

void endRow(std::string& out) {
  out.append(kRowEnd);
}

// First-level grid square of the national mesh: 1.5 times the latitude in degrees, then
// the longitude in degrees less 100.
std::int32_t meshCode(GeoPoint p) {
  // Latitude is divided by 24000, which is 36000 / 1.5, so the sum stays in integers. For 38.25 N,
  // 140.5 E: 1377000 / 24000 gives 57 and 5058000 / 36000 - 100 gives 40, hence 5740.
  return (p.lat / (kTenthsPerDegree * 2 / 3)) * 100 + (p.lon / kTenthsPerDegree - 100);
}

// One header row per link plus its point rows: 500 points take 1 + 100 rows, no points take 2.
// Must agree with putLink.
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
  // Order matters, as the numbers carry no labels. Links and lines span several rows, so the third
  // and fourth counts are rows; the sixth is the number of link records.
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
  // The order of the set calls is free, since appendTo follows the layout's columns. A field left
  // unset is written as 0.
  RecordRow row(kNodeRecord);
  row.set(NodeField::number, node.id)
      .set(NodeField::mesh, meshCode(node.position))
      .set(NodeField::longitude, node.position.lon)
      .set(NodeField::latitude, node.position.lat)
      .set(NodeField::stationFlag, node.stationFlag)
      .set(NodeField::prefecture, node.prefecture)
      .set(NodeField::linkEnds, node.linkEnds)
      .set(NodeField::elevation, node.elevation)
      .set(NodeField::lineSerial, node.lineSerial);
  if (node.stationFlag == 0) {
    row.set(NodeField::stationCode, std::string_view());  // a blank field reads as 0
  } else {
    row.set(NodeField::stationCode, node.stationCode);
  }
  row.appendTo(out);
  endRow(out);
}

void putLink(std::string& out, const Network& network, const Link& link) {
  // An empty link has no point to read, so its mesh is taken from 0, 0 and comes out as -100.
  const GeoPoint start = link.pointCount > 0 ? network.points[link.firstPoint] : GeoPoint{};
  RecordRow(kLinkHeader)
      .set(LinkField::keyA, link.keyA)
      .set(LinkField::serial, link.serial)
      .set(LinkField::mesh, meshCode(start))
      .set(LinkField::lengthMetres, link.lengthMetres)
      .set(LinkField::keyB, link.keyB)
      .set(LinkField::tracks, link.tracks)
      .set(LinkField::routeCode, link.routeCode)
      .set(LinkField::pointCount, link.pointCount)
      .appendTo(out);
  endRow(out);
  for (std::int32_t m = 0; m < link.pointCount; ++m) {
    const GeoPoint p = network.points[link.firstPoint + static_cast<std::size_t>(m)];
    RecordRow(kPointItem)
        .set(PointField::longitude, p.lon)
        .set(PointField::latitude, p.lat)
        .appendTo(out);
    // The two conditions share one test so that a full last row ends once: 10 points break after m
    // = 4 and 9, 7 points after m = 4 and 6.
    if (m % kItemsPerRow == kItemsPerRow - 1 || m + 1 == link.pointCount) endRow(out);
  }
  // Keeps the empty row that rowsForItems counts for an empty list.
  if (link.pointCount <= 0) endRow(out);
}

void putLine(std::string& out, const Network& network, const Line& line) {
  RecordRow(kLineHeader)
      .set(LineField::serial, line.serial)
      .set(LineField::firstNode, line.firstNode)
      .set(LineField::lastNode, line.lastNode)
      .set(LineField::stationCount, line.stationCount)
      .set(LineField::lengthMetres, line.lengthMetres)
      .set(LineField::lineFlag, line.flag)
      .set(LineField::routeCode, line.routeCode)
      .set(LineField::referenceCount, line.referenceCount)
      .appendTo(out);
  endRow(out);
  for (std::int32_t m = 0; m < line.referenceCount; ++m) {
    const Reference& r = network.references[line.firstReference + static_cast<std::size_t>(m)];
    RecordRow(kReferenceItem)
        .set(ReferenceField::keyA, r.keyA)
        .set(ReferenceField::keyB, r.keyB)
        .set(ReferenceField::tracks, r.tracks)
        .appendTo(out);
    if (m % kItemsPerRow == kItemsPerRow - 1 || m + 1 == line.referenceCount) endRow(out);
  }
  if (line.referenceCount <= 0) endRow(out);
}

// The name needs the explicit string_view, because std::string to FieldValue would take two
// user-defined conversions.
void putStation(std::string& out, const Station& station) {
  RecordRow(kStationRecord)
      .set(StationField::code, station.code)
      .set(StationField::prefecture, station.prefecture)
      .set(StationField::name, std::string_view(station.name))
      .appendTo(out);
  endRow(out);
}

void putRoute(std::string& out, const Route& route) {
  RecordRow(kRouteRecord)
      .set(RouteField::code, route.code)
      .set(RouteField::operatorNumber, route.operatorNumber)
      .set(RouteField::kind, route.kind)
      .set(RouteField::name, std::string_view(route.name))
      .appendTo(out);
  endRow(out);
}

// Only a reservation: a wrong estimate costs reallocation or memory, never output.
std::size_t estimatedSize(const Network& network) {
  return 256 + network.nodes.size() * 62 + network.links.size() * 60 + network.points.size() * 17 +
         network.lines.size() * 60 + network.references.size() * 15 +
         (network.stations.size() + network.routes.size()) * 78;
}

}  // namespace

// Division rounded up, with a minimum of one: 5 items give 1 row, 6 give 2.
std::int64_t rowsForItems(std::int64_t n) {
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
