// The page's lines and dots as the streams its script reads: every point in units of the
// closest zoom (map/page_geometry), each route's lines in two parts, the points that draw it
// far out (kept within a sixteenth of a pixel at zoom 1) and the points between them, so that
// the page draws the whole network from the first part alone and reads a route's full detail
// only when the view comes close to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "map/map_names.h"
#include "map/map_options.h"
#include "map/map_projection.h"

namespace railconv {

// The farthest zoom that draws a route's full detail; farther out its first part only.
constexpr double kPageDetailZoom = 8;

// Below this zoom a route draws from fewer points of its first part still.
constexpr double kPageFarZoom = 2;

struct PageLines {
  // Route after route: its run count; each run's point count, the number of them in the
  // first part, and the number of those that draw it below x2 with the step from each to the
  // next in the first part; then the bytes the route takes in `gaps`, `detailXs` and
  // `detailYs`.
  std::string counts;
  // The first part's points (every route's, then every station's dot), as zigzag varint
  // steps from the point before on each axis.
  std::string outlineXs;
  std::string outlineYs;
  // For each step of a run's first part, how many points lie between its two ends.
  std::string gaps;
  // Those points, each as a step from the point before it on its run.
  std::string detailXs;
  std::string detailYs;
  // By route: where its name may stand, and the run that it follows (-1 for none).
  std::vector<std::optional<RunMiddle>> routeMiddles;
  std::vector<int32_t> labelRuns;
};

// A point far beyond the map moved to the edge of its extent, in its direction: outliers
// are marked there, and a dot a world away would only spoil the page's arithmetic.
MapPoint insideMap(MapPoint at, MapSize size);

// The streams of `units` a pixel, lines simplified by a quarter of a pixel at `maxZoom`.
PageLines pageLines(const NetworkFeatures& features, const MapProjection& projection, MapSize size,
                    double maxZoom, int64_t units);

}  // namespace railconv
