// The names on the SVG map and the page's data about them and about the check's findings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "map/map_names.h"
#include "map/map_problems.h"
#include "map/svg_canvas.h"

namespace railconv {

// Route names first, the longest route first, then station names in file order; each where
// it fits without overlapping another (map/map_names). The picture holds the names of zoom 1;
// the returned JSON ({"r":[code,x,y,...],"s":[code,...]}: per route its placement and the
// anchor in tenths of a pixel, per station its placement, its dot being the anchor) says where
// every name goes at every zoom.
std::string writeSvgNames(const SvgCanvas& canvas, const NetworkFeatures& features,
                          const std::vector<std::optional<RunMiddle>>& routeMiddles);

// The problems layer's data for the page (see SvgPageData); empty for no findings.
std::string svgProblemsData(const SvgCanvas& canvas, const NetworkFeatures& features,
                            const MapProblems& problems);

}  // namespace railconv
