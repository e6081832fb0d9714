// An export split into files sized for a device: the routes grouped by operator (the two
// digits of the code that begin the track file's name, as railconv groups its track files), by
// kind or by the first-level square of the regional mesh of Japan (JIS X 0410: 40' of latitude
// by 1 degree of longitude, named by its four digits) that the route's first point lies in, a track
// cut at whole segments at --max-points, a file holding at most
// --max-features features and, for --max-bytes, at most a weight that the writer learns from
// the files it writes (see gis/network_split_writer.h). A route with its lines stays in one file
// unless it alone exceeds a limit; its pieces are then numbered ("name (2/3)") and the part says
// so. The stations and the links belong to no route: they go to files of their own ("stations",
// "links"), by the square they lie in (a link by its first point) when the split is by mesh, cut at
// --max-features too. Every file name is ASCII (digits, "kind", "-"), the same in every
// locale's file-name encoding.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "features/network_layers.h"
#include "features/split_options.h"

namespace railconv {

// The first-level mesh square of a position: the latitude times 1.5 and the longitude less 100,
// each to its whole number below in two digits ("5740" holds Tokyo); "outside" beyond them.
std::string meshCode(LonLat at);

// One file of a split export: what it holds, as the index tells it.
struct NetworkPart {
  std::string name;   // the file's name without its extension: "21", "kind3-2", "stations"
  std::string group;  // the name of the group it is a file of: "21", "kind3", "stations"
  std::string holds;  // "operator 21", "kind 3", "stations", "routes"
  std::string note;   // why a limit is not kept, or where a cut route goes on; empty when none
  NetworkFeatures features;
  std::vector<NetworkLayer> layers;  // the layers it has features of, in the network's order
  int64_t trackPoints = 0;           // the points of its routes, as written
};

// What a file may weigh, by group: for --max-bytes, a file of a group holds features of at
// most that weight together (its points, and kFeatureWeight a feature); a route that weighs
// more alone is cut at whole segments and spread over files of its own. No entry: no limit.
using SplitBudgets = std::map<std::string, int64_t>;

// The weight of a feature beside its points: what its fields and tags take, in points.
inline constexpr int64_t kFeatureWeight = 16;

// The weight of a part: its points and kFeatureWeight for each feature.
int64_t partWeight(const NetworkPart& part);

// Whether a lighter budget could make `part` smaller: not when it is one feature that is never
// cut (a station, a line, a link, a route's track of a single drawn segment).
bool cannotBeSmaller(const NetworkPart& part);

// `features` split as `options` say, into the layers `layers` (those written: the chosen ones
// that the format holds); the features of other layers go. Parts in the order: stations, route
// groups by name, lines of no route, links.
std::vector<NetworkPart> splitNetwork(const NetworkFeatures& features, const SplitOptions& options,
                                      const std::vector<NetworkLayer>& layers,
                                      const SplitBudgets& budgets = {});

}  // namespace railconv
