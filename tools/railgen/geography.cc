/*
 * Draws railway shapes on a flat map: a table of cities supplies starting points and neighbours,
 * waypoints run from city to city, and the stretches between them are split into path positions
 * and then into link points. Shapes are worked out in doubles and rounded to whole tenths of an
 * arc-second when link points are stored. Lengths are in units of latitude, with longitude shrunk
 * by one fixed factor. The tables of Geography are filled in its constructor and only read
 * afterwards. The variation comes from the Random passed in, so adding, dropping or reordering a
 * draw changes everything drawn after it.
 */
#include "tools/railgen/geography.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace railgen {
namespace {

// Coordinates are in degrees here, unlike Position. The weight is relative: a city of weight 10 is
// drawn ten times as often as one of weight 1.
struct Anchor {
  std::string_view name;
  double lat;
  double lon;
  int prefecture;
  int weight;
};

// The order matters: an anchor is known elsewhere by its index here, and equal distances are
// settled in favour of the earlier row. The trunk corridors find their cities by the exact
// spelling of the name.
constexpr std::array<Anchor, 63> kAnchors = {{
    {"Sapporo", 43.062, 141.354, 1, 3},    {"Hakodate", 41.769, 140.729, 1, 1},
    {"Asahikawa", 43.771, 142.365, 1, 1},  {"Kushiro", 42.985, 144.381, 1, 1},
    {"Obihiro", 42.924, 143.196, 1, 1},    {"Wakkanai", 45.417, 141.673, 1, 1},
    {"Aomori", 40.824, 140.740, 2, 1},     {"Hachinohe", 40.512, 141.488, 2, 1},
    {"Morioka", 39.702, 141.154, 3, 1},    {"Sendai", 38.268, 140.872, 4, 2},
    {"Akita", 39.720, 140.103, 5, 1},      {"Yamagata", 38.240, 140.364, 6, 1},
    {"Fukushima", 37.750, 140.468, 7, 1},  {"Koriyama", 37.400, 140.360, 7, 1},
    {"Mito", 36.366, 140.471, 8, 1},       {"Utsunomiya", 36.555, 139.883, 9, 1},
    {"Maebashi", 36.391, 139.061, 10, 1},  {"Omiya", 35.906, 139.624, 11, 3},
    {"Chiba", 35.605, 140.123, 12, 2},     {"Tokyo", 35.681, 139.767, 13, 10},
    {"Hachioji", 35.656, 139.339, 13, 2},  {"Yokohama", 35.444, 139.638, 14, 4},
    {"Odawara", 35.256, 139.155, 14, 1},   {"Niigata", 37.916, 139.036, 15, 1},
    {"Nagaoka", 37.446, 138.851, 15, 1},   {"Toyama", 36.695, 137.211, 16, 1},
    {"Kanazawa", 36.561, 136.656, 17, 1},  {"Fukui", 36.064, 136.219, 18, 1},
    {"Kofu", 35.664, 138.568, 19, 1},      {"Nagano", 36.651, 138.181, 20, 1},
    {"Matsumoto", 36.238, 137.972, 20, 1}, {"Gifu", 35.423, 136.760, 21, 1},
    {"Shizuoka", 34.977, 138.383, 22, 1},  {"Hamamatsu", 34.710, 137.726, 22, 1},
    {"Nagoya", 35.181, 136.906, 23, 4},    {"Toyohashi", 34.769, 137.391, 23, 1},
    {"Tsu", 34.730, 136.508, 24, 1},       {"Otsu", 35.004, 135.868, 25, 1},
    {"Kyoto", 35.011, 135.768, 26, 2},     {"Osaka", 34.686, 135.520, 27, 6},
    {"Kobe", 34.690, 135.196, 28, 2},      {"Himeji", 34.815, 134.685, 28, 1},
    {"Nara", 34.685, 135.805, 29, 1},      {"Wakayama", 34.226, 135.167, 30, 1},
    {"Tottori", 35.503, 134.238, 31, 1},   {"Matsue", 35.472, 133.051, 32, 1},
    {"Okayama", 34.662, 133.935, 33, 1},   {"Hiroshima", 34.396, 132.459, 34, 2},
    {"Yamaguchi", 34.186, 131.471, 35, 1}, {"Shimonoseki", 33.958, 130.941, 35, 1},
    {"Tokushima", 34.066, 134.559, 36, 1}, {"Takamatsu", 34.340, 134.043, 37, 1},
    {"Matsuyama", 33.842, 132.766, 38, 1}, {"Kochi", 33.559, 133.531, 39, 1},
    {"Fukuoka", 33.590, 130.402, 40, 3},   {"Kitakyushu", 33.883, 130.875, 40, 1},
    {"Saga", 33.249, 130.299, 41, 1},      {"Nagasaki", 32.744, 129.874, 42, 1},
    {"Kumamoto", 32.790, 130.742, 43, 1},  {"Oita", 33.238, 131.613, 44, 1},
    {"Miyazaki", 31.911, 131.424, 45, 1},  {"Kagoshima", 31.560, 130.558, 46, 1},
    {"Naha", 26.212, 127.681, 47, 1},
}};

// A std::array given too few rows fills the rest with zeros, so a size raised without adding a row
// leaves weight 0 at the end and stops the build.
static_assert(kAnchors.back().weight > 0, "every anchor is filled in");

// Trunk corridors, in the order of the region words that name their main lines.
constexpr std::array<std::array<std::string_view, 12>, 10> kTrunks = {{
    {"Tokyo", "Yokohama", "Odawara", "Shizuoka", "Hamamatsu", "Toyohashi", "Nagoya", "Gifu", "Otsu",
     "Kyoto", "Osaka", "Kobe"},
    {"Kobe", "Himeji", "Okayama", "Hiroshima", "Yamaguchi", "Shimonoseki", "Kitakyushu"},
    {"Tokyo", "Omiya", "Utsunomiya", "Koriyama", "Fukushima", "Sendai", "Morioka", "Hachinohe",
     "Aomori"},
    {"Hakodate", "Sapporo", "Asahikawa", "Wakkanai"},
    {"Kitakyushu", "Oita", "Miyazaki", "Kagoshima"},
    {"Kitakyushu", "Fukuoka", "Kumamoto", "Kagoshima"},
    {"Tokyo", "Hachioji", "Kofu", "Matsumoto", "Nagano"},
    {"Niigata", "Nagaoka", "Toyama", "Kanazawa", "Fukui", "Otsu"},
    {"Kyoto", "Tottori", "Matsue", "Yamaguchi"},
    {"Aomori", "Akita", "Yamagata", "Fukushima"},
}};

// Longitude differences count less than latitude ones at Japanese latitudes.
constexpr double kLonFactor = 0.8;
// A degree of latitude is about 111,320 m, which makes one tenth of an arc-second about 3.09 m.
constexpr double kMetresPerTenth = 111320.0 / kTenthsPerDegree;
constexpr double kSouthEdge = 24.0 * kTenthsPerDegree;
constexpr double kNorthEdge = 46.0 * kTenthsPerDegree;
constexpr double kWestEdge = 123.0 * kTenthsPerDegree;
constexpr double kEastEdge = 146.0 * kTenthsPerDegree;
// Lines do not run between cities farther apart than this (about 250 km); around a city
// with no nearer neighbour they keep within about 15 km.
constexpr double kLongestHop = 81000;
constexpr double kIslandReach = 4900;

// The result is in tenths of an arc-second of latitude. With differences of 1000 in longitude and
// 600 in latitude, the sides are 800 and 600 and the distance is 1000.
double distance(Position a, Position b) {
  const double dx = (b.lon - a.lon) * kLonFactor;
  const double dy = b.lat - a.lat;
  return std::sqrt(dx * dx + dy * dy);
}

Position between(Position a, Position b, double t) {
  return {a.lon + (b.lon - a.lon) * t, a.lat + (b.lat - a.lat) * t};
}

// Each axis is limited on its own, so a position outside the box slides to its edge and may change
// direction from where it was heading.
Position clampedToJapan(Position p) {
  return {std::clamp(p.lon, kWestEdge, kEastEdge), std::clamp(p.lat, kSouthEdge, kNorthEdge)};
}

// A unit step sideways to the way from a to b, in lon and lat units.
Position sideways(Position a, Position b) {
  // The quarter turn is made in scaled units, where both axes measure alike, and longitude is then
  // scaled back. Going due north gives {-1.25, 0}, a step west that distance() measures as 1.
  const double dx = (b.lon - a.lon) * kLonFactor;
  const double dy = b.lat - a.lat;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Two equal positions have no direction, so east is used instead of dividing by zero.
  if (length == 0) return {1.0 / kLonFactor, 0};
  return {-dy / length / kLonFactor, dx / length};
}

// A direction drawn uniformly, as a unit step in lon and lat units.
Position randomDirection(Random& random) {
  // Points outside the circle are drawn again, because the corners of the square would favour
  // diagonals. Points very near the centre are refused too, since dividing by a tiny r is
  // unstable. The number of draws therefore varies from call to call.
  for (;;) {
    const double x = random.signedUnit();
    const double y = random.signedUnit();
    const double r = std::sqrt(x * x + y * y);
    if (r > 0.01 && r <= 1) return {x / r / kLonFactor, y / r};
  }
}

// One leg: positions 0 to segments, from a to b, both ends exact.
void appendLeg(Position a, Position b, int segments, Random& random, std::vector<Position>& out) {
  // Only positions 1 to segments are appended; the caller must already have put a in the output.
  // This keeps the joint between two legs from appearing twice.
  const Position side = sideways(a, b);
  const double legLength = distance(a, b);
  const double step = segments > 0 ? legLength / segments : 0;
  // For a leg of 4200 in 10 segments the step is 420: each node drifts at most 147 from the one
  // before, and the total is held within 840.
  const double limit = 0.1 * legLength + step;
  std::vector<double> drift(static_cast<std::size_t>(segments) + 1, 0.0);
  for (int k = 1; k <= segments; ++k) {
    drift[static_cast<std::size_t>(k)] =
        drift[static_cast<std::size_t>(k) - 1] + random.signedUnit() * 0.35 * step;
  }
  // Taking away a growing share of the final drift brings the walk back to zero at b. With a final
  // drift of 100, the halfway node loses 50 and the last loses all 100.
  const double end = drift.back();
  for (int k = 1; k <= segments; ++k) {
    const double t = static_cast<double>(k) / segments;
    const double w = std::clamp(drift[static_cast<std::size_t>(k)] - t * end, -limit, limit);
    const Position p = between(a, b, t);
    out.push_back(clampedToJapan({p.lon + side.lon * w, p.lat + side.lat * w}));
  }
}

}  // namespace

// Halves round away from zero. Within the clamped box the largest value is about 5.3 million, well
// inside 32 bits.
GeoPoint rounded(Position p) {
  return {static_cast<std::int32_t>(std::lround(p.lon)),
          static_cast<std::int32_t>(std::lround(p.lat))};
}

Position toPosition(GeoPoint p) {
  return {static_cast<double>(p.lon), static_cast<double>(p.lat)};
}

// Latitude comes first in the arguments but second in Position.
Position fromDegrees(double latDegrees, double lonDegrees) {
  return {lonDegrees * kTenthsPerDegree, latDegrees * kTenthsPerDegree};
}

double metresBetween(Position a, Position b) {
  return distance(a, b) * kMetresPerTenth;
}

Position jittered(Position p, double radius, Random& random) {
  return {p.lon + random.signedUnit() * radius / kLonFactor, p.lat + random.signedUnit() * radius};
}

Geography::Geography() {
  int total = 0;
  for (const Anchor& anchor : kAnchors) {
    // Running totals for weightedAnchor: the first weights 3, 1, 1 become 3, 4, 5.
    total += anchor.weight;
    cumulativeWeight_.push_back(total);
  }
  for (std::size_t i = 0; i < kAnchors.size(); ++i) {
    std::vector<std::size_t> others;
    for (std::size_t j = 0; j < kAnchors.size(); ++j) {
      // The city itself must be left out, or it would be its own nearest neighbour at distance 0.
      if (j != i) others.push_back(j);
    }
    const Position here = anchorPosition(i);
    // A stable sort keeps table order for equal distances, so the chosen neighbours do not depend
    // on the library's sorting method.
    std::stable_sort(others.begin(), others.end(), [&](std::size_t x, std::size_t y) {
      return distance(here, anchorPosition(x)) < distance(here, anchorPosition(y));
    });
    std::array<std::size_t, kNeighbourCount> nearest{};
    std::copy_n(others.begin(), kNeighbourCount, nearest.begin());
    neighbours_.push_back(nearest);
  }
  for (const auto& names : kTrunks) {
    std::vector<std::size_t> chain;
    for (std::string_view name : names) {
      for (std::size_t i = 0; i < kAnchors.size(); ++i) {
        // Corridors with fewer than twelve cities are padded with empty names, which are skipped.
        // A name that matches no anchor is also left out, joining the cities on either side of it
        // directly.
        if (!name.empty() && kAnchors[i].name == name) chain.push_back(i);
      }
    }
    trunks_.push_back(chain);
  }
}

Position Geography::anchorPosition(std::size_t anchor) const {
  return fromDegrees(kAnchors[anchor].lat, kAnchors[anchor].lon);
}

std::size_t Geography::weightedAnchor(Random& random) const {
  const auto draw =
      static_cast<int>(random.below(static_cast<std::uint64_t>(cumulativeWeight_.back())));
  // Finds the first running total greater than the draw: 0, 1 and 2 give Sapporo, with weight 3,
  // and 3 gives Hakodate. lower_bound would hand 3 to Sapporo as well and shift every share.
  return static_cast<std::size_t>(
      std::upper_bound(cumulativeWeight_.begin(), cumulativeWeight_.end(), draw) -
      cumulativeWeight_.begin());
}

std::size_t Geography::nearestAnchor(Position p) const {
  std::size_t best = 0;
  double bestDistance = distance(p, anchorPosition(0));
  for (std::size_t i = 1; i < kAnchors.size(); ++i) {
    const double d = distance(p, anchorPosition(i));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// This is the prefecture of the nearest city, not a border test, so a position near a boundary can
// get the number next door.
int Geography::prefectureAt(Position p) const {
  return kAnchors[nearestAnchor(p)].prefecture;
}

std::vector<Position> Geography::wanderingWaypoints(Position start, std::size_t anchor,
                                                    double length, Random& random) const {
  std::vector<Position> waypoints{start};
  std::vector<bool> visited(kAnchors.size(), false);
  // The starting city counts as visited, so the line does not turn straight back to it.
  visited[anchor] = true;
  Position here = start;
  double remaining = length;
  while (remaining > 0) {
    std::size_t next = neighbours_[anchor][random.below(kNeighbourCount)];
    // If the random pick was already visited, the neighbours are tried from the nearest outwards.
    // When all three are visited, next ends on a visited one and the test below finishes the line
    // there.
    for (std::size_t k = 0; k < kNeighbourCount && visited[next]; ++k)
      next = neighbours_[anchor][k];
    if (distance(anchorPosition(anchor), anchorPosition(next)) > kLongestHop) {
      // An island city: the line stays near it instead of running out to sea.
      const Position direction = randomDirection(random);
      const double reach = std::min(remaining, kIslandReach);
      waypoints.push_back(
          clampedToJapan({here.lon + direction.lon * reach, here.lat + direction.lat * reach}));
      break;
    }
    // The 600 is one arc-minute, nearly 2 km, so lines through the same city turn at different
    // points.
    const Position there = jittered(anchorPosition(next), 600, random);
    const double d = distance(here, there);
    // The last stretch is cut to the length left: with 5000 remaining and 20000 to go, it stops a
    // quarter of the way. Towards a visited city nearer than that, the fraction is held at 1 and
    // the line ends there with length unused.
    if (d >= remaining || visited[next]) {
      waypoints.push_back(
          clampedToJapan(between(here, there, d > 0 ? std::min(1.0, remaining / d) : 0)));
      break;
    }
    waypoints.push_back(there);
    // Marking must follow the test above, which would otherwise end every line at its first city.
    // Each pass that continues marks a new city, so the loop must end.
    visited[next] = true;
    remaining -= d;
    here = there;
    anchor = next;
  }
  return waypoints;
}

std::vector<Position> pathThrough(const std::vector<Position>& waypoints, int segments,
                                  Random& random) {
  std::vector<Position> legs = waypoints;
  // Each leg needs a segment of its own. Five waypoints with 3 segments would make 4 legs, so the
  // path runs directly from first to last. A single waypoint becomes a leg of no length; an empty
  // list is not allowed.
  if (legs.size() < 2 || static_cast<int>(legs.size()) - 1 > segments) {
    legs = {waypoints.front(), waypoints.back()};
  }
  const std::size_t legCount = legs.size() - 1;
  std::vector<double> lengths;
  double total = 0;
  for (std::size_t i = 0; i < legCount; ++i) {
    lengths.push_back(distance(legs[i], legs[i + 1]));
    total += lengths.back();
  }
  // Every leg gets one segment, the rest go by length.
  std::vector<int> share(legCount, 1);
  int left = segments - static_cast<int>(legCount);
  // Shares are taken from this fixed number, not from the shrinking remainder, which would
  // short-change later legs. For 10 segments over lengths 200 and 100, spare is 8, the extras are
  // 5 and 2, and the shares become 6 and 4 once the last leg takes the one left over.
  const int spare = left;
  for (std::size_t i = 0; i < legCount && left > 0; ++i) {
    const int extra = total > 0 ? static_cast<int>(spare * (lengths[i] / total)) : 0;
    share[i] += std::min(extra, left);
    left -= std::min(extra, left);
  }
  // Rounding down leaves a few segments, and legs of no total length leave all of them; the last
  // leg takes them so that the sum stays exact.
  share[legCount - 1] += left;
  std::vector<Position> path{legs.front()};
  for (std::size_t i = 0; i < legCount; ++i)
    appendLeg(legs[i], legs[i + 1], share[i], random, path);
  return path;
}

std::vector<Position> spurPath(Position start, double length, int segments, Random& random) {
  const Position direction = randomDirection(random);
  // Near the edge of the box the end is pulled in, so the spur can be shorter than asked.
  const Position end =
      clampedToJapan({start.lon + direction.lon * length, start.lat + direction.lat * length});
  std::vector<Position> path{start};
  appendLeg(start, end, segments, random, path);
  return path;
}

void appendLinkPoints(GeoPoint a, GeoPoint b, int count, Random& random,
                      std::vector<GeoPoint>& out) {
  const Position from = toPosition(a);
  const Position to = toPosition(b);
  out.push_back(a);
  // With a count of 1 or less, only a is stored and b is dropped.
  if (count <= 1) return;
  const Position side = sideways(from, to);
  const double bow = random.signedUnit() * 0.08 * distance(from, to);
  for (int i = 1; i + 1 < count; ++i) {
    const double t = static_cast<double>(i) / (count - 1);
    // The factor 4t(1 - t) is 0 at the ends and 1 in the middle: five points give 0.75, 1 and 0.75
    // between the ends. The second term adds a small independent stray to each point.
    const double w = bow * 4 * t * (1 - t) + random.signedUnit() * 1.5;
    const Position p = between(from, to, t);
    out.push_back(rounded(clampedToJapan({p.lon + side.lon * w, p.lat + side.lat * w})));
  }
  out.push_back(b);
}

// How far a digitised point strays either side of the line: 1.5 tenths of an arc-second,
// some 4.6 metres.
constexpr double kDigitisingNoise = 1.5;

void digitiseLink(std::size_t first, double spacingMetres, std::size_t mostPoints, Random& random,
                  std::vector<GeoPoint>& out) {
  // The link must be the last thing in the output, since everything from first onwards is taken as
  // part of it and rewritten.
  if (out.size() - first < 2) return;
  std::vector<Position> shape;
  for (std::size_t m = first; m < out.size(); ++m) shape.push_back(toPosition(out[m]));
  double metres = 0;
  for (std::size_t m = 1; m < shape.size(); ++m) metres += metresBetween(shape[m - 1], shape[m]);
  // mostPoints must be at least 2, because this is a divisor below.
  const double room = static_cast<double>(mostPoints - 1);
  // A long link gets wider spacing to fit: 3000 m at 10 m with at most 101 points becomes 30 m.
  const double spacing = std::max(spacingMetres, metres / room);
  // The end is saved before the cut and put back unrounded and unmoved, so that both ends still
  // match exactly.
  const GeoPoint last = out.back();
  out.resize(first + 1);
  for (std::size_t m = 1; m < shape.size(); ++m) {
    const Position a = shape[m - 1];
    const Position b = shape[m];
    const Position side = sideways(a, b);
    // Rounding down makes pieces no shorter than the spacing: 95 m at 30 m gives 3 steps. A
    // stretch shorter than the spacing still gets one step, which keeps its turning point.
    const int steps = std::max(1, static_cast<int>(metresBetween(a, b) / spacing));
    for (int i = 1; i <= steps; ++i) {
      if (m + 1 == shape.size() && i == steps) break;
      // Those single steps on short stretches can push the count past the widened spacing's
      // estimate, so the limit is checked here too. The added 1 reserves room for the end: with a
      // limit of 10, drawing stops at 9.
      if (out.size() - first + 1 >= mostPoints) break;
      const Position p = between(a, b, static_cast<double>(i) / steps);
      const double w = random.signedUnit() * kDigitisingNoise;
      out.push_back(rounded(clampedToJapan({p.lon + side.lon * w, p.lat + side.lat * w})));
    }
  }
  out.push_back(last);
}

}  // namespace railgen
