// The names on the SVG map.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "map/map_names.h"
#include "map/svg_canvas.h"

namespace railconv {

// Route names first, the longest route first, then station names in file order; each where
// it fits without overlapping another (map/map_names). The picture holds the names of zoom 1,
// a route's name turned along its line as it was placed.
void writeSvgNames(const SvgCanvas& canvas, const NetworkFeatures& features,
                   const std::vector<std::optional<RunMiddle>>& routeMiddles);

}  // namespace railconv
