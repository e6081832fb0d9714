/*
 * Counts what a generated network holds in one pass over each list, then compares the counts with
 * the converter's limits and prints them as a table. Codes and key pairs are gathered into sets
 * before the nodes, lines and references that point at them are checked, so the order of the loops
 * in measure matters. limitBreach and describe read only the finished figures.
 */
#include "tools/railgen/figures.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include "tools/railgen/railway_file.h"

namespace railgen {
namespace {

std::uint64_t keyPair(std::int64_t a, std::int64_t b) {
  // The first key fills the upper 32 bits and the second the lower 32, so (1, 2) gives 0x100000002
  // and (2, 1) a different value. The cast to 32 bits keeps a negative second key from spreading
  // its sign over the first. Pairs stay distinct only while both keys fit in 32 bits.
  return (static_cast<std::uint64_t>(a) << 32) ^ static_cast<std::uint32_t>(b);
}

}  // namespace

NetworkFigures measure(const Network& network) {
  NetworkFigures f;
  f.nodes = static_cast<std::int64_t>(network.nodes.size());
  f.links = static_cast<std::int64_t>(network.links.size());
  f.lines = static_cast<std::int64_t>(network.lines.size());
  f.ledgerStations = static_cast<std::int64_t>(network.stations.size());
  f.ledgerRoutes = static_cast<std::int64_t>(network.routes.size());
  f.rows = 2 + f.nodes + f.ledgerStations + f.ledgerRoutes;

  std::unordered_set<std::int64_t> stationCodes;
  for (const Station& s : network.stations) stationCodes.insert(s.code);
  std::set<std::int64_t> unknownStations;
  for (const Node& node : network.nodes) {
    if (node.stationFlag == 0) continue;
    ++f.stationNodes;
    // The set holds each missing code once, so ten nodes with the same unknown code add one
    // unnamed station.
    if (!stationCodes.count(node.stationCode)) unknownStations.insert(node.stationCode);
  }
  f.unnamedStations = static_cast<std::int64_t>(unknownStations.size());

  std::unordered_set<std::uint64_t> linkKeys;
  for (const Link& link : network.links) {
    f.rows += 1 + rowsForItems(link.pointCount);
    f.points += link.pointCount;
    // A new maximum resets the tally, and the equality test after it counts this same link. Point
    // counts 3, 5, 5 end with a maximum of 5 and a tally of 2.
    if (link.pointCount > f.mostPointsOnALink) {
      f.mostPointsOnALink = link.pointCount;
      f.linksWithMostPoints = 0;
    }
    if (link.pointCount == f.mostPointsOnALink) ++f.linksWithMostPoints;
    // insert fails when the pair is already there, so three links with one pair count as two
    // duplicates.
    if (!linkKeys.insert(keyPair(link.keyA, link.keyB)).second) ++f.duplicateLinkKeys;
  }

  std::unordered_set<std::int64_t> routeCodes;
  for (const Route& r : network.routes) {
    routeCodes.insert(r.code);
    // A route is a branch when the last two digits of its code are not 00: 1203 counts, 1200 does
    // not.
    if (r.code % 100 > 0) ++f.branchRoutes;
  }
  std::set<std::int64_t> unknownRoutes;
  for (const Line& line : network.lines) {
    f.rows += 1 + rowsForItems(line.referenceCount);
    f.references += line.referenceCount;
    f.mostReferencesOnALine = std::max<std::int64_t>(f.mostReferencesOnALine, line.referenceCount);
    // The route code of a line with flag 0 is not looked up, so it cannot add an unnamed route.
    if (line.flag == 0) {
      ++f.idleLines;
    } else if (!routeCodes.count(line.routeCode)) {
      unknownRoutes.insert(line.routeCode);
    }
    for (std::int32_t m = 0; m < line.referenceCount; ++m) {
      const Reference& r = network.references[line.firstReference + static_cast<std::size_t>(m)];
      // Needs the finished set of link keys. The order of the two keys counts: a reference to (2,
      // 1) does not match a link (1, 2).
      if (!linkKeys.count(keyPair(r.keyA, r.keyB))) ++f.unmatchedReferences;
    }
  }
  f.unnamedRoutes = static_cast<std::int64_t>(unknownRoutes.size());
  return f;
}

std::string limitBreach(const NetworkFigures& f) {
  // A figure equal to its limit passes, and only the first breach found is reported.
  if (f.links > kMaxLinks) return "more links than " + std::to_string(kMaxLinks);
  if (f.mostPointsOnALink > kMaxPointsPerLink) {
    return "a link with more points than " + std::to_string(kMaxPointsPerLink);
  }
  // The two counts do not overlap, since an unnamed code is one that the ledger lacks.
  if (f.ledgerStations + f.unnamedStations > kMaxStations) {
    return "more stations (unnamed ones included) than " + std::to_string(kMaxStations);
  }
  if (f.ledgerRoutes + f.unnamedRoutes > kMaxRoutes) {
    return "more routes (unnamed ones included) than " + std::to_string(kMaxRoutes);
  }
  if (f.mostReferencesOnALine > kMaxReferencesPerLine) {
    return "a line with more references than " + std::to_string(kMaxReferencesPerLine);
  }
  return {};
}

std::string describe(const NetworkFigures& f) {
  // Each label is padded to the same width, so the values start in one column.
  auto row = [](const char* label, std::int64_t value) {
    return std::string(label) + std::to_string(value) + "\n";
  };
  return row("rows                    ", f.rows) + row("nodes                   ", f.nodes) +
         row("  station nodes         ", f.stationNodes) +
         row("links                   ", f.links) + row("  points                ", f.points) +
         row("  most points on a link ", f.mostPointsOnALink) +
         row("  links with that many  ", f.linksWithMostPoints) +
         row("  repeated key pairs    ", f.duplicateLinkKeys) +
         row("lines                   ", f.lines) + row("  with flag 0           ", f.idleLines) +
         row("  references            ", f.references) +
         row("  most on a line        ", f.mostReferencesOnALine) +
         row("  matching no link      ", f.unmatchedReferences) +
         row("ledger stations         ", f.ledgerStations) +
         row("  unnamed station codes ", f.unnamedStations) +
         row("ledger routes           ", f.ledgerRoutes) +
         row("  branch routes         ", f.branchRoutes) +
         row("  unnamed route codes   ", f.unnamedRoutes);
}

}  // namespace railgen
