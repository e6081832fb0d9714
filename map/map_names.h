// Which names a zooming map shows where: route names at the middle of their longest run, the
// longest route first, then station names in file order, each at the first zoom level from
// which it overlaps no name placed before it (map/map_labels). The picture and the page both
// take their names from here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "map/map_labels.h"
#include "map/map_projection.h"
#include "map/path_data.h"

namespace railconv {

// The middle of a run by its length on the map, how far the run reaches, and the angle of
// the line there (radians, clockwise on the screen, turned to read left to right: within a
// quarter turn of level).
struct RunMiddle {
  MapPoint at;
  double extent = 0;
  double angle = 0;
};

RunMiddle middleOf(const std::vector<TenthPoint>& run);
RunMiddle middleOf(const std::vector<MapPoint>& run);

struct PlacedName {
  bool isRoute = false;
  size_t index = 0;  // into the features' routes or stations
  MapPoint anchor;
  std::optional<LabelPlacement> placement;
};

struct PlacedNames {
  std::vector<PlacedName> names;  // in the order they were placed
  // By route and by station: the UTF-8 name; the placement code of the page's names data
  // ((level - kFirstLabelLevel) * 8 + side, -1 for never).
  std::vector<std::string> routeNames;
  std::vector<std::string> stationNames;
  std::vector<int32_t> routeCodes;
  std::vector<int32_t> stationCodes;
};

// `routeMiddles` by route: where its name may stand, nothing for a route with no line drawn.
// Stations at implausible positions get no name; a station listed twice on one spot is
// named once.
PlacedNames placeNames(const NetworkFeatures& features, const MapProjection& projection,
                       const std::vector<std::optional<RunMiddle>>& routeMiddles);

}  // namespace railconv
