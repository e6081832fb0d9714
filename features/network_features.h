// The railway network as features: what the export and the map draw, collected from the walk
// over the railway data file so that they show exactly what the track files and station.pot
// hold. Texts are the Shift-JIS bytes of the outputs; sinks convert them where they need to.
#pragma once

#include <cstdint>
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

// The walk's datum under the name the collector gives it; one type, not a copy.
using FeatureDatum = Datum;

// One station node, in file order.
struct StationFeature {
  int64_t code = 0;
  std::string name;  // the label station.pot shows, unnamed stations included
  bool inLedger = true;
  LonLat position;
};

// One track file: the route that names it and the segments written to it, in file order.
struct RouteFeature {
  int64_t code = 0;
  int32_t kind = 0;
  std::string name;             // the cleaned route name before its first blank
  std::string trackFile;        // the track file's name as railconv builds it (Shift-JIS bytes)
  bool inLedger = true;         // false for a route appended for a code the ledger lacks
  int32_t lines = 0;            // line records written to the file
  int32_t segments = 0;         // segments written to the file, matched or not
  std::vector<Polyline> parts;  // one per segment whose reference matched a link
};

// One line record that railconv writes (flag not 0).
struct LineFeature {
  int64_t routeCode = 0;      // the code of the line's own route
  int64_t fileRouteCode = 0;  // the code of the route whose track file receives it
  int32_t segments = 0;
  std::vector<Polyline> parts;
};

// One link record, in file order.
struct LinkFeature {
  int32_t keyA = 0;
  int32_t keyB = 0;
  int32_t points = 0;  // the record's point count (0 or less stores no point)
  Polyline line;
};

struct NetworkFeatures {
  Datum datum = Datum::tokyo;
  std::vector<StationFeature> stations;
  std::vector<RouteFeature> routes;  // in the order their track files were created
  std::vector<LineFeature> lines;
  std::vector<LinkFeature> links;
  int32_t unnamedStations = 0;
  int32_t unnamedRoutes = 0;
};

}  // namespace railconv
