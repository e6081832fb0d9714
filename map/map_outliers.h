// Positions that cannot be right (features/japan_area.h): which stations and route points of
// the network are outliers, so that a map leaves them out of its extent and marks them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/network_features.h"

namespace railconv {

struct MapOutlier {
  bool isStation = true;  // else a point of a route's line
  int64_t code = 0;       // the station's or the route's code
  std::string name;       // its name, Shift-JIS bytes as in the features
  LonLat position;
};

// Every station at an outlying position, in file order, then every distinct outlying point of
// each route's lines, route by route.
std::vector<MapOutlier> outliersOf(const NetworkFeatures& features);

// The runs of a route's parts between their outlying points: what the map draws of them.
std::vector<Polyline> plausibleParts(const NetworkFeatures& features,
                                     const std::vector<PointRange>& parts);

}  // namespace railconv
