// The railway network as features: what the export and the map draw, collected from the walk
// over the railway data file so that they show exactly what the track files and station.pot
// hold. Texts are the Shift-JIS bytes of the outputs; sinks convert them where they need to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "network/datum.h"

namespace railconv {

// A position in decimal degrees, longitude first, on the features' datum.
struct LonLat {
  double lon = 0;
  double lat = 0;
};

using Polyline = std::vector<LonLat>;

// A run of NetworkFeatures::points: the line of a link. A route's or a line's part is the line
// of the link its segment matched, so it names the same run instead of holding a copy: the
// network's geometry is held once.
struct PointRange {
  uint32_t first = 0;
  uint32_t count = 0;
  friend bool operator==(PointRange, PointRange) = default;
};

// One station node, in file order.
struct StationFeature {
  int64_t code = 0;
  std::string name;  // the label station.pot shows, unnamed stations included
  bool inLedger = true;
  LonLat position;
  int64_t row = 0;  // the node's row of the railway data file, from 1 (0: not known)
};

// One track file: the route that names it and the segments written to it, in file order.
struct RouteFeature {
  int64_t code = 0;
  int32_t kind = 0;
  std::string name;               // the cleaned route name before its first blank
  std::string trackFile;          // the track file's name as railconv builds it (Shift-JIS bytes)
  bool inLedger = true;           // false for a route appended for a code the ledger lacks
  int32_t lines = 0;              // line records written to the file
  int32_t segments = 0;           // segments written to the file, matched or not
  std::vector<PointRange> parts;  // one per segment whose reference matched a link
};

// One line record that railconv writes (flag not 0).
struct LineFeature {
  int64_t routeCode = 0;      // the code of the line's own route
  int64_t fileRouteCode = 0;  // the code of the route whose track file receives it
  int32_t segments = 0;
  std::vector<PointRange> parts;
  // The line's own route as the ledger names it (the cleaned name before its first blank) and
  // its kind: a branch merged into its base's track file is known by these.
  std::string routeName;
  int32_t routeKind = 0;
};

// One link record, in file order.
struct LinkFeature {
  int32_t keyA = 0;
  int32_t keyB = 0;
  int32_t points = 0;  // the record's point count (0 or less stores no point)
  PointRange line;
  int64_t row = 0;  // the record's header row of the railway data file, from 1 (0: not known)
};

struct NetworkFeatures {
  Datum datum = Datum::tokyo;
  std::vector<StationFeature> stations;
  std::vector<RouteFeature> routes;  // in the order their track files were created
  std::vector<LineFeature> lines;
  std::vector<LinkFeature> links;
  // The positions of every link record, link after link in file order: the links' lines and
  // the parts of routes and lines are runs of them. They stay when the links layer is left
  // out, for the parts.
  std::vector<LonLat> points;
  int32_t unnamedStations = 0;
  int32_t unnamedRoutes = 0;

  // The positions of a link's line or of a part.
  std::span<const LonLat> positions(PointRange range) const {
    return std::span<const LonLat>(points).subspan(range.first, range.count);
  }
};

// Appends `line` (not a view of the features' own points) to the features' points and returns
// its run.
inline PointRange appendPoints(NetworkFeatures& features, std::span<const LonLat> line) {
  PointRange range{static_cast<uint32_t>(features.points.size()),
                   static_cast<uint32_t>(line.size())};
  features.points.insert(features.points.end(), line.begin(), line.end());
  return range;
}

}  // namespace railconv
