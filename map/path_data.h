// Route lines as SVG path data at the map's resolution. Positions are rounded to tenths of a
// pixel, points closer than a fraction of a pixel to the last one kept are dropped, and
// segments that continue where the previous one ended join it into one run, so a national
// network stays a file that a browser opens quickly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "map/map_projection.h"

namespace railconv {

// A map position in tenths of a pixel. Path data is written from these exact integers, so
// relative steps add up to the rounded positions without drift.
struct TenthPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(TenthPoint, TenthPoint) = default;
};

TenthPoint tenthPointOf(MapPoint point);

// Keeps the first and the last point and every point at least `tolerance` tenths of a pixel
// from the last one kept; a point just before the last that falls within the tolerance of
// the last gives way to it.
std::vector<TenthPoint> simplified(const std::vector<TenthPoint>& points, int32_t tolerance);

// The parts on the map, joined into runs where a part begins at the point where the one
// before it ended. Parts of fewer than two points draw nothing and are left out.
std::vector<std::vector<TenthPoint>> mapRuns(const std::vector<Polyline>& parts,
                                             const MapProjection& projection);

// Appends a number of tenths as a decimal ("-12.3", "4", "0.5").
void appendTenths(int32_t tenths, std::string& out);

// Appends "M x y" and relative steps through the run. A run whose points all round to one
// position becomes a zero-length step, which a round line cap still shows as a dot.
void appendRunPathData(const std::vector<TenthPoint>& run, std::string& out);

}  // namespace railconv
