/*
 * Finds the extent of a network's plausible positions and maps between degrees and pixels. The
 * constructor turns bounds and picture size into two scales and an origin, which both conversions
 * then share, so that toLonLat undoes toMap.
 */
#include "map/map_projection.h"

#include <algorithm>
#include <cmath>

#include "features/japan_area.h"

namespace railconv {
namespace {

constexpr double kMinimumSpanDegrees = 0.001;

// `any` marks whether `bounds` holds a real position yet; the first one replaces the zeros, which
// would otherwise stretch the bounds to 0, 0.
void include(GeoBounds& bounds, bool& any, LonLat position) {
  if (!isPlausiblePosition(position)) return;
  if (!any) {
    bounds = {position.lon, position.lat, position.lon, position.lat};
    any = true;
    return;
  }
  bounds.west = std::min(bounds.west, position.lon);
  bounds.east = std::max(bounds.east, position.lon);
  bounds.south = std::min(bounds.south, position.lat);
  bounds.north = std::max(bounds.north, position.lat);
}

// Widens evenly about the centre: a single point gains 0.0005 degrees on each side, so the spans
// the constructor divides by are not zero.
GeoBounds widenedToMinimum(GeoBounds bounds) {
  auto widen = [](double& low, double& high) {
    double missing = kMinimumSpanDegrees - (high - low);
    if (missing <= 0) return;
    low -= missing / 2;
    high += missing / 2;
  };
  widen(bounds.west, bounds.east);
  widen(bounds.south, bounds.north);
  return bounds;
}

double radians(double degrees) {
  return degrees * 3.14159265358979323846 / 180.0;
}

}  // namespace

std::optional<GeoBounds> boundsOf(const NetworkFeatures& features) {
  GeoBounds bounds;
  bool any = false;
  for (const StationFeature& station : features.stations) include(bounds, any, station.position);
  for (const RouteFeature& route : features.routes) {
    for (PointRange part : route.parts) {
      for (LonLat position : features.positions(part)) include(bounds, any, position);
    }
  }
  if (!any) return std::nullopt;
  return bounds;
}

MapProjection::MapProjection(GeoBounds bounds, MapSize size, double margin) {
  bounds = widenedToMinimum(bounds);
  // Positions come from any integers in the file; a middle latitude beyond the poles would
  // give no east-west scale or a negative one, which mirrors the map.
  eastScale_ = std::cos(radians(std::clamp((bounds.south + bounds.north) / 2, -85.0, 85.0)));
  double spanX = (bounds.east - bounds.west) * eastScale_;
  double spanY = bounds.north - bounds.south;
  double roomX = std::max(1.0, size.width - 2 * margin);
  double roomY = std::max(1.0, size.height - 2 * margin);
  // The tighter direction sets the scale. Scaled spans of 2 by 1 degrees in a room of 800 by 600
  // allow 400 and 600, so 400 is used; in an 840 by 640 picture the pads are then 20 and 120.
  pixelsPerDegree_ = std::min(roomX / spanX, roomY / spanY);
  double padX = (size.width - spanX * pixelsPerDegree_) / 2;
  double padY = (size.height - spanY * pixelsPerDegree_) / 2;
  // The pads are pixels, turned back into degrees to move the origin from the bounds' corner to
  // the picture's.
  origin_.lon = bounds.west - padX / (pixelsPerDegree_ * eastScale_);
  origin_.lat = bounds.north + padY / pixelsPerDegree_;
}

MapPoint MapProjection::toMap(LonLat position) const {
  // Latitude is subtracted from the origin's because y grows downwards.
  return {(position.lon - origin_.lon) * eastScale_ * pixelsPerDegree_,
          (origin_.lat - position.lat) * pixelsPerDegree_};
}

LonLat MapProjection::toLonLat(MapPoint point) const {
  return {origin_.lon + point.x / (eastScale_ * pixelsPerDegree_),
          origin_.lat - point.y / pixelsPerDegree_};
}

}  // namespace railconv
