// The network as one offline HTML page: the SVG map inline, with pan and zoom (wheel, drag,
// buttons), a search box for station and route names that zooms to the match, and a card
// with the code, kind, name and track file of what was clicked. Everything the page needs is
// inside it and it fetches nothing, so it works from a file:// URL with no network.
#pragma once

#include <string>

#include "features/network_features.h"
#include "map/map_options.h"

namespace railconv {

std::string renderHtmlMap(const NetworkFeatures& features, const MapOptions& options);

}  // namespace railconv
