// Which polylines are lines: the simple-features rules (GEOS, every GIS reader) take a
// LineString of at least two distinct points only. A segment of one point (a link whose points
// all lie on one spot) is still written to its track file and counted; it draws no line.
#pragma once

#include <algorithm>
#include <span>

#include "features/network_features.h"

namespace railconv {

// True when `points` has two points that differ.
inline bool drawsALine(std::span<const LonLat> points) {
  return std::any_of(points.begin(), points.end(), [&points](const LonLat& at) {
    return at.lon != points.front().lon || at.lat != points.front().lat;
  });
}

}  // namespace railconv
