#include "features/positions_lacking.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "features/japan_area.h"

namespace railconv {

std::vector<std::string> rowsWithoutPositions(const NetworkFeatures& features) {
  auto at = [](LonLat position) {
    char text[96];
    std::snprintf(text, sizeof text, "longitude %.7f, latitude %.7f", position.lon, position.lat);
    return std::string(text);
  };
  std::vector<std::string> rows;
  for (const StationFeature& station : features.stations) {
    if (isOnTheGlobe(station.position)) continue;
    rows.push_back("row " + std::to_string(station.row) + ": station " +
                   std::to_string(station.code) + " at " + at(station.position) +
                   ": no such position");
  }
  for (size_t i = 0; i < features.links.size(); ++i) {
    const LinkFeature& link = features.links[i];
    std::span<const LonLat> points = features.positions(link.line);
    auto off = std::find_if(points.begin(), points.end(),
                            [](LonLat position) { return !isOnTheGlobe(position); });
    if (off == points.end()) continue;
    size_t point = static_cast<size_t>(off - points.begin());
    rows.push_back("row " + std::to_string(link.row + 1 + static_cast<int64_t>(point / 5)) +
                   ": link " + std::to_string(i + 1) + " (keys " + std::to_string(link.keyA) + " " +
                   std::to_string(link.keyB) + "), point " + std::to_string(point + 1) + " at " +
                   at(*off) + ": no such position");
  }
  return rows;
}

}  // namespace railconv
