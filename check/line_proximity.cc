/*
 * Files each line step under all the grid cells its bounding box touches, so near() measures only
 * the steps in nine cells. Lines must be added before they are asked about.
 */
#include "check/line_proximity.h"

#include <algorithm>
#include <cmath>

#include "features/japan_area.h"
#include "features/network_collector.h"

namespace railconv {

void LineProximity::addLine(std::span<const Point> points) {
  // Lines are told apart by the address of their first point, so the points must stay in place
  // while this object is in use.
  if (points.empty() || !lines_.insert(points.data()).second) return;
  for (size_t i = 0; i + 1 < points.size(); ++i) addStep(points[i], points[i + 1]);
  if (points.size() == 1) addStep(points[0], points[0]);
}

bool LineProximity::near(LonLat at, double kilometres) const {
  int64_t cx = cellOf(at.lon);
  int64_t cy = cellOf(at.lat);
  // A degree of longitude shrinks with latitude; this factor brings it to the length of a degree
  // of latitude.
  double east = std::cos(at.lat * 3.14159265358979323846 / 180);
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      auto found = cells_.find(key(cx + dx, cy + dy));
      if (found == cells_.end()) continue;
      for (const Step& step : found->second) {
        if (distanceKilometres(at, step, east) <= kilometres) return true;
      }
    }
  }
  return false;
}

int64_t LineProximity::cellOf(double degrees) {
  return static_cast<int64_t>(std::floor(degrees / kCellDegrees));
}
uint64_t LineProximity::key(int64_t x, int64_t y) {
  return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint64_t>(y & 0xFFFFFFFF);
}

void LineProximity::addStep(const Point& a, const Point& b) {
  Step step{lonLatOf(a), lonLatOf(b)};
  if (!isPlausiblePosition(step.from) || !isPlausiblePosition(step.to)) return;
  int64_t x0 = cellOf(std::min(step.from.lon, step.to.lon));
  int64_t x1 = cellOf(std::max(step.from.lon, step.to.lon));
  int64_t y0 = cellOf(std::min(step.from.lat, step.to.lat));
  int64_t y1 = cellOf(std::max(step.from.lat, step.to.lat));
  // A step may span at most 65 cells each way, about 1.3 degrees; a longer one is not stored and
  // near() does not see it.
  if (x1 - x0 > kMostCellsAStep || y1 - y0 > kMostCellsAStep) return;
  for (int64_t x = x0; x <= x1; ++x) {
    for (int64_t y = y0; y <= y1; ++y) cells_[key(x, y)].push_back(step);
  }
}

double LineProximity::distanceKilometres(LonLat at, const Step& step, double east) {
  double ax = (step.from.lon - at.lon) * east, ay = step.from.lat - at.lat;
  double bx = (step.to.lon - at.lon) * east, by = step.to.lat - at.lat;
  double dx = bx - ax, dy = by - ay;
  double length = dx * dx + dy * dy;
  // The station is the origin. From (-1, 1) to (3, 1), t = 4 / 16 = 0.25 and the nearest point is
  // (0, 1); clamping keeps it on the step.
  double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0;
  return std::hypot(ax + t * dx, ay + t * dy) * kKilometresPerDegree;
}

}  // namespace railconv
