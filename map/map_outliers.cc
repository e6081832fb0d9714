/*
 * Separates the network's implausible positions from those a map can draw: one function lists them
 * for marking, the other cuts route lines at them.
 */
#include "map/map_outliers.h"

#include <set>
#include <utility>

#include "features/japan_area.h"

namespace railconv {

std::vector<MapOutlier> outliersOf(const NetworkFeatures& features) {
  std::vector<MapOutlier> outliers;
  for (const StationFeature& station : features.stations) {
    if (!isPlausiblePosition(station.position)) {
      outliers.push_back({true, station.code, station.name, station.position});
    }
  }
  for (const RouteFeature& route : features.routes) {
    // Kept for the whole route, so a point shared by two of its parts is listed once, while
    // another route through it lists it again.
    std::set<std::pair<double, double>> seen;
    for (PointRange part : route.parts) {
      for (LonLat position : features.positions(part)) {
        if (isPlausiblePosition(position)) continue;
        if (!seen.insert({position.lon, position.lat}).second) continue;
        outliers.push_back({false, route.code, route.name, position});
      }
    }
  }
  return outliers;
}

std::vector<Polyline> plausibleParts(const NetworkFeatures& features,
                                     const std::vector<PointRange>& parts) {
  std::vector<Polyline> kept;
  kept.reserve(parts.size());
  for (PointRange part : parts) {
    // Starts true so that separate parts never join. Points A, B, outlier, C give the runs A-B and
    // C; a part of outliers alone gives none.
    bool split = true;
    for (LonLat position : features.positions(part)) {
      if (!isPlausiblePosition(position)) {
        split = true;
        continue;
      }
      if (split) kept.emplace_back();
      split = false;
      kept.back().push_back(position);
    }
  }
  return kept;
}

}  // namespace railconv
