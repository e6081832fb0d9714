// Where a position lands on the map. An equirectangular projection whose east-west scale is
// the cosine of the middle latitude: over the few degrees of latitude that a railway network
// spans, lengths and angles stay true near the middle and shapes stay right, with no datum
// library needed.
#pragma once

#include <optional>

#include "features/network_features.h"
#include "map/map_options.h"

namespace railconv {

struct GeoBounds {
  double west = 0;
  double south = 0;
  double east = 0;
  double north = 0;
};

// The bounds of every station and every route point that is not an outlier
// (features/japan_area.h); nothing for a network without one.
std::optional<GeoBounds> boundsOf(const NetworkFeatures& features);

// What a map without features shows: the Japanese islands.
constexpr GeoBounds kJapanBounds{122.0, 24.0, 146.0, 46.0};

// A point on the map in pixels, x to the right and y down.
struct MapPoint {
  double x = 0;
  double y = 0;
};

// The mean Earth radius (IUGG) gives the length of a degree of latitude.
constexpr double kKilometresPerDegree = 6371.0088 * 3.14159265358979323846 / 180.0;

class MapProjection {
 public:
  // Fits `bounds` into the `size` picture with `margin` pixels free on every side, centred,
  // with the same scale in both directions. Bounds narrower than a few metres are widened so
  // that a single point still has a scale.
  MapProjection(GeoBounds bounds, MapSize size, double margin);

  MapPoint toMap(LonLat position) const;
  LonLat toLonLat(MapPoint point) const;

  double kilometresPerPixel() const { return kKilometresPerDegree / pixelsPerDegree_; }
  // Pixels for one degree of latitude; one degree of longitude is this times eastScale().
  double pixelsPerDegree() const { return pixelsPerDegree_; }
  double eastScale() const { return eastScale_; }
  // The position at the map's pixel origin (its top left corner).
  LonLat origin() const { return origin_; }

 private:
  double eastScale_;
  double pixelsPerDegree_;
  LonLat origin_;
};

}  // namespace railconv
