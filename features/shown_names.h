// The name a reader shows for a station or a route: its name, or for a blank one the name
// railconv gives a code without one (the code in 10 digits and 無名駅, or in 8 digits and
// 無名路線), so that every placemark, waypoint and label has something to show and to tap.
// The name as read stays in the features; this is only how it is shown.
#pragma once

#include <string>
#include <vector>

#include "features/network_features.h"
#include "features/network_layers.h"

namespace railconv {

// Shift-JIS bytes, as the features hold names.
std::string shownName(const StationFeature& station);
std::string shownName(const RouteFeature& route);

// What a map draws of the network: the features of the chosen `layers` alone, and each station
// and route by the name a reader is shown, as the GIS formats' label and KML's and GPX's names
// have it.
void keepWhatAMapDraws(NetworkFeatures& features, const std::vector<NetworkLayer>& layers);

}  // namespace railconv
