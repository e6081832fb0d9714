/*
 * Chooses the names a map shows and the zoom level each first appears at. Runs are reduced to a
 * midpoint, reach and angle by middleOf; placeNames turns these and the stations into one list of
 * label candidates, routes before stations, and hands it to placeLabels in a single call so that
 * both kinds compete for the same space. The answers come back by position in that list and are
 * copied into code arrays indexed by route and by station.
 */
#include "map/map_names.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "features/japan_area.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

constexpr LabelSide kStationSides[] = {LabelSide::right, LabelSide::left, LabelSide::above,
                                       LabelSide::below};

// Multiplying by 8 leaves room for the five side values, so level and side can both be recovered:
// level 0 with side below gives (0 + 2) * 8 + 3 = 19.
int32_t placementCode(const std::optional<LabelPlacement>& placement) {
  if (!placement) return -1;
  return (placement->level - kFirstLabelLevel) * 8 + static_cast<int32_t>(placement->side);
}

// The angle of a step, turned by half a turn where it would read upside down.
double uprightAngle(double dx, double dy) {
  constexpr double kQuarter = 1.5707963267948966;
  double angle = std::atan2(dy, dx);
  if (angle > kQuarter) angle -= 2 * kQuarter;
  // A line straight up gives minus a quarter turn and becomes plus a quarter, the same as a line
  // straight down, so a vertical run reads alike whichever way it is stored.
  if (angle <= -kQuarter) angle += 2 * kQuarter;
  return angle;
}

}  // namespace

// Walks the run twice: once for its length and bounding box, once to the step where half the
// length is used up. The run must hold at least one point. In tenths, (0,0), (30,0), (30,10) has
// length 40; half is 20, two thirds into the first step, so the middle is pixel (2, 0) and the
// extent 3.
RunMiddle middleOf(const std::vector<TenthPoint>& run) {
  double length = 0;
  double minX = run.front().x, maxX = minX, minY = run.front().y, maxY = minY;
  for (size_t i = 1; i < run.size(); ++i) {
    length += std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
    minX = std::min<double>(minX, run[i].x);
    maxX = std::max<double>(maxX, run[i].x);
    minY = std::min<double>(minY, run[i].y);
    maxY = std::max<double>(maxY, run[i].y);
  }
  RunMiddle middle{{run.front().x / 10.0, run.front().y / 10.0},
                   std::max(maxX - minX, maxY - minY) / 10.0};
  double half = length / 2;
  for (size_t i = 1; i < run.size(); ++i) {
    double step = std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
    // When all points coincide the length is 0 and no step passes this test, which avoids 0 / 0
    // and leaves the first point with angle 0.
    if (step > 0 && half <= step) {
      double t = half / step;
      middle.at = {(run[i - 1].x + t * (run[i].x - run[i - 1].x)) / 10.0,
                   (run[i - 1].y + t * (run[i].y - run[i - 1].y)) / 10.0};
      middle.angle = uprightAngle(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
      break;
    }
    half -= step;
  }
  return middle;
}

// The same walk for points already in pixels, hence without the division by 10.
RunMiddle middleOf(const std::vector<MapPoint>& run) {
  double length = 0;
  double minX = run.front().x, maxX = minX, minY = run.front().y, maxY = minY;
  for (size_t i = 1; i < run.size(); ++i) {
    length += std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
    minX = std::min(minX, run[i].x);
    maxX = std::max(maxX, run[i].x);
    minY = std::min(minY, run[i].y);
    maxY = std::max(maxY, run[i].y);
  }
  RunMiddle middle{run.front(), std::max(maxX - minX, maxY - minY)};
  double half = length / 2;
  for (size_t i = 1; i < run.size(); ++i) {
    double step = std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
    if (step > 0 && half <= step) {
      double t = half / step;
      middle.at = {run[i - 1].x + t * (run[i].x - run[i - 1].x),
                   run[i - 1].y + t * (run[i].y - run[i - 1].y)};
      middle.angle = uprightAngle(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
      break;
    }
    half -= step;
  }
  return middle;
}

// `routeMiddles` is indexed by route, so it needs an entry for each one, empty or not.
PlacedNames placeNames(const NetworkFeatures& features, const MapProjection& projection,
                       const std::vector<std::optional<RunMiddle>>& routeMiddles) {
  Utf8Text text{TextRule::name};
  PlacedNames placed;
  std::vector<LabelCandidate> candidates;
  std::vector<size_t> routeOrder;
  for (size_t i = 0; i < features.routes.size(); ++i) {
    if (routeMiddles[i]) routeOrder.push_back(i);
  }
  // Earlier candidates choose first within a level, so the order decides who wins; routes of equal
  // extent stay in file order.
  std::stable_sort(routeOrder.begin(), routeOrder.end(), [&](size_t a, size_t b) {
    return routeMiddles[a]->extent > routeMiddles[b]->extent;
  });
  placed.routeNames.resize(features.routes.size());
  for (size_t i = 0; i < features.routes.size(); ++i) {
    placed.routeNames[i] = text.utf8Of(features.routes[i].name);
  }
  for (size_t i : routeOrder) {
    double width = estimatedTextWidth(placed.routeNames[i]);
    const RunMiddle& middle = *routeMiddles[i];
    // The fourth value is the zoom at which the run's extent equals the name's width: 66 pixels
    // over an extent of 33 waits for zoom 2. The floor of 1e-6 keeps a run without extent from
    // dividing by zero.
    candidates.push_back({middle.at,
                          width,
                          {LabelSide::onLine},
                          width / std::max(middle.extent, 1e-6),
                          middle.angle});
    placed.names.push_back({true, i, middle.at, std::nullopt});
  }
  placed.stationNames.resize(features.stations.size());
  std::set<std::tuple<std::string, int32_t, int32_t>> named;
  for (size_t i = 0; i < features.stations.size(); ++i) {
    const StationFeature& station = features.stations[i];
    placed.stationNames[i] = text.utf8Of(station.name);
    // A station skipped here or below keeps its UTF-8 name but has no candidate, so its code stays
    // -1.
    if (!isPlausiblePosition(station.position)) continue;
    TenthPoint dot = tenthPointOf(projection.toMap(station.position));
    // Both name and spot must match to count as a repeat; different names on one dot each remain
    // candidates.
    if (!named.insert({placed.stationNames[i], dot.x, dot.y}).second) continue;
    MapPoint anchor{dot.x / 10.0, dot.y / 10.0};
    candidates.push_back({anchor,
                          estimatedTextWidth(placed.stationNames[i]),
                          {std::begin(kStationSides), std::end(kStationSides)},
                          0});
    // Each push to `candidates` is paired with one to `names`, which the loop over `placements`
    // relies on.
    placed.names.push_back({false, i, anchor, std::nullopt});
  }
  std::vector<std::optional<LabelPlacement>> placements = placeLabels(candidates);
  placed.routeCodes.assign(features.routes.size(), -1);
  placed.stationCodes.assign(features.stations.size(), -1);
  for (size_t k = 0; k < placements.size(); ++k) {
    PlacedName& name = placed.names[k];
    name.placement = placements[k];
    (name.isRoute ? placed.routeCodes : placed.stationCodes)[name.index] =
        placementCode(placements[k]);
  }
  return placed;
}

}  // namespace railconv
