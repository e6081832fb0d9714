// The network on the SVG map: every route's track file segments coloured by its class, the
// stations as dots and the outlying positions marked, each with its name as a <title>.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "features/route_style.h"
#include "map/map_names.h"
#include "map/map_outliers.h"
#include "map/svg_canvas.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {

class SvgNetwork {
 public:
  SvgNetwork(const NetworkFeatures& features, int32_t toleranceTenths)
      : features_(features), tolerance_(toleranceTenths) {}

  // Route points closer than the tolerance (tenths of a pixel) are dropped.
  void writeRoutes(const SvgCanvas& canvas);
  void writeStations(const SvgCanvas& canvas);
  void writeOutliers(const SvgCanvas& canvas, const std::vector<MapOutlier>& outliers);

  // What writeRoutes drew: the classes, and by route where its name may stand (the middle of
  // its longest run), where one was drawn.
  const std::set<RouteClass>& classesDrawn() const { return classesDrawn_; }
  const std::vector<std::optional<RunMiddle>>& routeMiddles() const { return routeMiddles_; }

 private:
  void writeRoute(const SvgCanvas& canvas, const RouteFeature& route);
  void writeStation(const SvgCanvas& canvas, const StationFeature& station);
  void noteRouteRun(const std::vector<TenthPoint>& run);

  const NetworkFeatures& features_;
  int32_t tolerance_;
  // Names by the one rule for names, track file names as railconv names the files; one
  // converter each serves the whole map.
  Utf8Text text_{TextRule::name};
  Utf8Text fileNames_{TextRule::fileName};
  std::set<RouteClass> classesDrawn_;
  std::vector<std::optional<RunMiddle>> routeMiddles_;
};

}  // namespace railconv
