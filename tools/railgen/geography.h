// Where railways run: city anchors across Japan, the trunk corridors between them, and
// the shapes of paths and links drawn between positions.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "tools/railgen/network.h"
#include "tools/railgen/random.h"

namespace railgen {

// A position in tenths of an arc-second, before it is rounded to a GeoPoint.
struct Position {
  double lon = 0;
  double lat = 0;
};

GeoPoint rounded(Position p);
Position toPosition(GeoPoint p);
Position fromDegrees(double latDegrees, double lonDegrees);
double metresBetween(Position a, Position b);
// `p` moved by up to `radius` (tenths of an arc-second of latitude) each way.
Position jittered(Position p, double radius, Random& random);

class Geography {
 public:
  Geography();

  Position anchorPosition(std::size_t anchor) const;
  // Larger cities are picked more often.
  std::size_t weightedAnchor(Random& random) const;
  std::size_t nearestAnchor(Position p) const;
  int prefectureAt(Position p) const;

  std::size_t trunkCount() const { return trunks_.size(); }
  const std::vector<std::size_t>& trunk(std::size_t index) const { return trunks_[index]; }

  // Turning points of a line that leaves `start` near `anchor` and runs about `length`
  // (tenths of an arc-second of latitude) from city to nearby city.
  std::vector<Position> wanderingWaypoints(Position start, std::size_t anchor, double length,
                                           Random& random) const;

 private:
  static constexpr std::size_t kNeighbourCount = 3;
  std::vector<std::array<std::size_t, kNeighbourCount>> neighbours_;
  std::vector<std::vector<std::size_t>> trunks_;
  std::vector<int> cumulativeWeight_;
};

// Typical distance between two nodes of a line, in tenths of an arc-second of latitude.
inline constexpr double kTypicalLinkLength = 420.0;  // about 1.3 km

// `segments` + 1 positions from the first to the last waypoint, with a gentle sideways
// wander; the segments are shared among the legs by their lengths.
std::vector<Position> pathThrough(const std::vector<Position>& waypoints, int segments,
                                  Random& random);
// A short path from `start` in a random direction.
std::vector<Position> spurPath(Position start, double length, int segments, Random& random);

// Appends `count` points from `a` to `b` (both ends exact when count > 1), bowed a little
// to one side like a curve of the track.
void appendLinkPoints(GeoPoint a, GeoPoint b, int count, Random& random,
                      std::vector<GeoPoint>& out);

// Redraws the link that starts at out[first] as a hand-digitised line: extra points every
// `spacingMetres` or so along it (fewer where the link would pass `mostPoints`) and every
// point but the two ends a few metres to either side of where it was.
void digitiseLink(std::size_t first, double spacingMetres, std::size_t mostPoints, Random& random,
                  std::vector<GeoPoint>& out);

}  // namespace railgen
