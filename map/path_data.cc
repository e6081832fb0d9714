/*
 * Turns route geometry into compact SVG path text. mapRuns projects, rounds and joins the parts,
 * simplified thins a run, and appendRunPathData writes it as relative steps. Rounding to whole
 * tenths comes first, so the comparisons and differences after it are exact.
 */
#include "map/path_data.h"

#include <charconv>
#include <cmath>

namespace railconv {
namespace {

// Works in 64 bits because the square of a difference above 46,340 tenths does not fit in 32.
int64_t squaredDistance(TenthPoint a, TenthPoint b) {
  int64_t dx = int64_t{a.x} - b.x;
  int64_t dy = int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

int32_t roundedTenths(double pixels) {
  return static_cast<int32_t>(std::lround(pixels * 10));
}

void appendStep(int32_t dx, int32_t dy, std::string& out) {
  if (dx >= 0) out.push_back(' ');
  appendTenths(dx, out);
  if (dy >= 0) out.push_back(' ');
  appendTenths(dy, out);
}

}  // namespace

TenthPoint tenthPointOf(MapPoint point) {
  return {roundedTenths(point.x), roundedTenths(point.y)};
}

std::vector<TenthPoint> simplified(const std::vector<TenthPoint>& points, int32_t tolerance) {
  if (points.size() <= 2) return points;
  int64_t limit = int64_t{tolerance} * tolerance;
  std::vector<TenthPoint> kept{points.front()};
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    if (squaredDistance(points[i], kept.back()) >= limit) kept.push_back(points[i]);
  }
  // With tolerance 5 and x at 0, 3, 6 and 9, the loop keeps 0 and 6; 9 is too close to 6, so 6
  // goes and 0 and 9 remain. The first point is never dropped.
  if (kept.size() > 1 && squaredDistance(points.back(), kept.back()) < limit) kept.pop_back();
  kept.push_back(points.back());
  return kept;
}

std::vector<std::vector<TenthPoint>> mapRuns(const std::vector<Polyline>& parts,
                                             const MapProjection& projection) {
  std::vector<std::vector<TenthPoint>> runs;
  for (const Polyline& part : parts) {
    if (part.size() < 2) continue;
    TenthPoint start = tenthPointOf(projection.toMap(part.front()));
    // Compares rounded positions, so ends that differ by less than the rounding still join. The
    // shared point is not added twice.
    bool continues = !runs.empty() && runs.back().back() == start;
    if (!continues) runs.push_back({start});
    std::vector<TenthPoint>& run = runs.back();
    for (size_t i = 1; i < part.size(); ++i) run.push_back(tenthPointOf(projection.toMap(part[i])));
  }
  return runs;
}

void appendTenths(int32_t tenths, std::string& out) {
  int64_t value = tenths;
  // The sign is written by hand because -3 / 10 is 0 and would lose it: -3 must give "-0.3".
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value / 10);
  out.append(digits, end);
  if (value % 10 != 0) {
    out.push_back('.');
    out.push_back(static_cast<char>('0' + value % 10));
  }
}

void appendRunPathData(const std::vector<TenthPoint>& run, std::string& out) {
  if (run.empty()) return;
  out.push_back('M');
  appendTenths(run.front().x, out);
  out.push_back(' ');
  appendTenths(run.front().y, out);
  out.push_back('l');
  if (run.size() == 1) {
    out.append("0 0");
    return;
  }
  bool first = true;
  bool allSame = true;
  for (size_t i = 1; i < run.size(); ++i) {
    if (run[i] == run[i - 1]) continue;
    allSame = false;
    int32_t dx = run[i].x - run[i - 1].x;
    int32_t dy = run[i].y - run[i - 1].y;
    // The first step follows the "l" directly; later numbers need a space unless a minus sign
    // separates them. Points (10,20), (15,20), (12,31) give "M1 2l0.5 0-0.3 1.1".
    if (first) {
      appendTenths(dx, out);
      if (dy >= 0) out.push_back(' ');
      appendTenths(dy, out);
      first = false;
    } else {
      appendStep(dx, dy, out);
    }
  }
  if (allSame) out.append("0 0");
}

}  // namespace railconv
