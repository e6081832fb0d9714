// The page's markup around the map: the heading with its counts, the legend of what is
// drawn, and the controls (search, zoom buttons, the problems switch, the card).
#pragma once

#include <cstddef>
#include <string>

#include "features/network_features.h"
#include "map/map_options.h"

namespace railconv {

// The page's title: the one given, or the page's own.
std::string pageTitle(const MapOptions& options);

void appendPageHeading(const NetworkFeatures& features, const MapOptions& options, size_t outliers,
                       std::string& out);
void appendPageLegend(const NetworkFeatures& features, bool hasOutliers, Language language,
                      std::string& out);
void appendPageControls(const MapOptions& options, std::string& out);

}  // namespace railconv
