/*
 * Supplies a generated name where a station or route has an empty one, and trims a network's
 * features to the layers a map draws. Both shownName overloads build the substitute from the code
 * alone, and keepWhatAMapDraws writes their result back into the features.
 */
#include "features/shown_names.h"

#include <algorithm>

#include "input/name60.h"
#include "network/route_resolution.h"
#include "network/station_resolution.h"

namespace railconv {

std::string shownName(const StationFeature& station) {
  if (!station.name.empty()) return station.name;
  return std::string(stationLabel(unnamedStation(station.code).name));
}

std::string shownName(const RouteFeature& route) {
  if (!route.name.empty()) return route.name;
  return std::string(textBeforeFirstBlank(unnamedRouteName(route.code)));
}

void keepWhatAMapDraws(NetworkFeatures& features, const std::vector<NetworkLayer>& layers) {
  auto chosen = [&layers](NetworkLayer layer) {
    return std::find(layers.begin(), layers.end(), layer) != layers.end();
  };
  if (!chosen(NetworkLayer::stations)) features.stations.clear();
  if (!chosen(NetworkLayer::routes)) features.routes.clear();
  if (!chosen(NetworkLayer::lines)) features.lines.clear();
  if (!chosen(NetworkLayer::links)) features.links.clear();
  // This overwrites the names in place, so a caller that must still tell empty names apart has to
  // look before this call.
  for (StationFeature& station : features.stations) station.name = shownName(station);
  for (RouteFeature& route : features.routes) route.name = shownName(route);
}

}  // namespace railconv
