// Where a position on a Japanese railway can be right: inside the area where the shift from
// the Tokyo datum to WGS84 for Japan (EPSG:15484) is defined. A position outside it, or at
// 0/0 (what a blank coordinate reads as), is an outlier: the maps leave it out of their extent
// and mark it, and the data check reports it.
#pragma once

#include <cmath>

#include "features/network_features.h"

namespace railconv {

// EPSG:15484's area of use, "Japan including outlying islands - onshore", as the EPSG dataset
// gives its bounding box (PROJ's proj.db; `projinfo EPSG:15484` shows BBOX[20.37,122.83,45.54,
// 154.05]), in degrees.
constexpr double kJapanAreaSouth = 20.37;
constexpr double kJapanAreaWest = 122.83;
constexpr double kJapanAreaNorth = 45.54;
constexpr double kJapanAreaEast = 154.05;

constexpr bool isAtNullIsland(LonLat position) {
  return position.lon == 0 && position.lat == 0;
}

constexpr bool isInJapanArea(LonLat position) {
  return position.lat >= kJapanAreaSouth && position.lat <= kJapanAreaNorth &&
         position.lon >= kJapanAreaWest && position.lon <= kJapanAreaEast;
}

// True for a position that a map may draw where it lies.
constexpr bool isPlausiblePosition(LonLat position) {
  return !isAtNullIsland(position) && isInJapanArea(position);
}

}  // namespace railconv

namespace railconv {

// True for a position that any coordinate system holds: finite, its latitude within the
// poles. A position that is not (a latitude field of 2777 degrees) cannot be shifted to
// another datum and has no place in a geometry; the export writes its feature without one.
inline bool isOnTheGlobe(LonLat position) {
  return std::isfinite(position.lon) && std::isfinite(position.lat) && position.lat >= -90 &&
         position.lat <= 90;
}

}  // namespace railconv
