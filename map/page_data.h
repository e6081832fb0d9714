// The page's data for its script, as JSON: the map's projection and zoom range, the texts,
// the line and dot colours, and every route, branch, station, outlier and finding of the data
// check with what its card shows and where its name goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "map/map_options.h"
#include "map/map_outliers.h"
#include "map/map_projection.h"
#include "map/page_lines.h"

namespace railconv {

struct PageDataSource {
  const NetworkFeatures& features;
  const MapOptions& options;
  const MapProjection& projection;
  double maxZoom = 1;
  int64_t units = 1;
  const std::vector<MapOutlier>& outliers;
  const PageLines& lines;
};

void appendPageData(const PageDataSource& source, std::string& out);

}  // namespace railconv
