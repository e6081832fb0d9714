#include "map/page_lines.h"

#include <algorithm>

#include "features/japan_area.h"
#include "map/map_outliers.h"
#include "map/page_geometry.h"

namespace railconv {
namespace {

// Lines are simplified by a quarter of a pixel at the closest zoom: with positions within half
// a unit, every drawn line stays within a pixel of the data there, and closer at every
// farther zoom.
constexpr double kClosestTolerancePixels = 0.25;

// The first part keeps a line within half a pixel at the detail zoom, and closer to the full
// detail at every farther zoom (a quarter of a pixel at half that zoom).
constexpr double kOutlineTolerancePixels = 0.5 / kPageDetailZoom;
// And the far points within a quarter of a pixel at the far zoom.
constexpr double kFarTolerancePixels = 0.25 / kPageFarZoom;

// A route's lines on the page: its plausible parts as runs in units, simplified, a run going
// on where the part before it ended.
std::vector<std::vector<UnitPoint>> pageRuns(const NetworkFeatures& features,
                                             const RouteFeature& route,
                                             const MapProjection& projection, int64_t units,
                                             double tolerance) {
  std::vector<std::vector<UnitPoint>> runs;
  for (const Polyline& part : plausibleParts(features, route.parts)) {
    std::vector<UnitPoint> points;
    points.reserve(part.size());
    for (LonLat position : part) points.push_back(unitPointOf(projection.toMap(position), units));
    if (points.size() < 2) continue;
    if (!runs.empty() && runs.back().back() == points.front()) {
      runs.back().insert(runs.back().end(), points.begin() + 1, points.end());
    } else {
      runs.push_back(std::move(points));
    }
  }
  for (std::vector<UnitPoint>& run : runs) run = simplifiedRun(run, tolerance);
  return runs;
}

class LineStreams {
 public:
  LineStreams(PageLines& lines, int64_t units)
      : lines_(lines),
        outlineTolerance_(kOutlineTolerancePixels * static_cast<double>(units)),
        farTolerance_(kFarTolerancePixels * static_cast<double>(units)) {}

  // One route: its runs, and how many bytes its detail takes.
  void addRoute(const std::vector<std::vector<UnitPoint>>& runs) {
    size_t gapsBefore = lines_.gaps.size();
    size_t xsBefore = lines_.detailXs.size();
    size_t ysBefore = lines_.detailYs.size();
    appendUnsignedVarint(runs.size(), lines_.counts);
    for (const std::vector<UnitPoint>& run : runs) addRun(run);
    appendUnsignedVarint(lines_.gaps.size() - gapsBefore, lines_.counts);
    appendUnsignedVarint(lines_.detailXs.size() - xsBefore, lines_.counts);
    appendUnsignedVarint(lines_.detailYs.size() - ysBefore, lines_.counts);
  }

  void addDot(UnitPoint p) { outlineStep(p); }

 private:
  void addRun(const std::vector<UnitPoint>& run) {
    std::vector<size_t> outline = keptIndices(run, outlineTolerance_);
    appendUnsignedVarint(run.size(), lines_.counts);
    appendUnsignedVarint(outline.size(), lines_.counts);
    addFarPoints(run, outline);
    for (size_t k = 0; k < outline.size(); ++k) {
      outlineStep(run[outline[k]]);
      if (k + 1 == outline.size()) break;
      appendUnsignedVarint(outline[k + 1] - outline[k] - 1, lines_.gaps);
      UnitPoint last = run[outline[k]];
      for (size_t i = outline[k] + 1; i < outline[k + 1]; ++i) {
        appendVarint(run[i].x - last.x, lines_.detailXs);
        appendVarint(run[i].y - last.y, lines_.detailYs);
        last = run[i];
      }
    }
  }

  // Which of the outline's points draw the run below the far zoom.
  void addFarPoints(const std::vector<UnitPoint>& run, const std::vector<size_t>& outline) {
    std::vector<UnitPoint> points;
    points.reserve(outline.size());
    for (size_t i : outline) points.push_back(run[i]);
    std::vector<size_t> far = keptIndices(points, farTolerance_);
    appendUnsignedVarint(far.size(), lines_.counts);
    for (size_t k = 1; k < far.size(); ++k)
      appendUnsignedVarint(far[k] - far[k - 1], lines_.counts);
  }

  void outlineStep(UnitPoint p) {
    appendVarint(p.x - lastOutline_.x, lines_.outlineXs);
    appendVarint(p.y - lastOutline_.y, lines_.outlineYs);
    lastOutline_ = p;
  }

  PageLines& lines_;
  double outlineTolerance_;
  double farTolerance_;
  UnitPoint lastOutline_;
};

}  // namespace

MapPoint insideMap(MapPoint at, MapSize size) {
  double inset = 14;
  return {std::clamp(at.x, inset, size.width - inset),
          std::clamp(at.y, inset, size.height - inset)};
}

PageLines pageLines(const NetworkFeatures& features, const MapProjection& projection, MapSize size,
                    double maxZoom, int64_t units) {
  PageLines lines;
  LineStreams streams(lines, units);
  double tolerance = kClosestTolerancePixels * static_cast<double>(units) / maxZoom;
  double scale = static_cast<double>(units);
  lines.routeMiddles.reserve(features.routes.size());
  for (const RouteFeature& route : features.routes) {
    std::vector<std::vector<UnitPoint>> runs =
        pageRuns(features, route, projection, units, tolerance);
    streams.addRoute(runs);
    std::optional<RunMiddle> middle;
    int32_t labelRun = -1;
    for (size_t r = 0; r < runs.size(); ++r) {
      std::vector<MapPoint> pixels;
      pixels.reserve(runs[r].size());
      for (UnitPoint p : runs[r]) {
        pixels.push_back({static_cast<double>(p.x) / scale, static_cast<double>(p.y) / scale});
      }
      RunMiddle here = middleOf(pixels);
      if (!middle || middle->extent < here.extent) {
        middle = here;
        labelRun = static_cast<int32_t>(r);
      }
    }
    lines.routeMiddles.push_back(middle);
    lines.labelRuns.push_back(labelRun);
  }
  for (const StationFeature& station : features.stations) {
    streams.addDot(unitPointOf(insideMap(projection.toMap(station.position), size), units));
  }
  return lines;
}

}  // namespace railconv
