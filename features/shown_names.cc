#include "features/shown_names.h"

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

}  // namespace railconv
