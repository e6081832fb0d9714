// Whether a station is within reach of a written line: the lines' steps on a grid of cells at
// least as wide as the reach, so that a station looks at its own cell and the eight around.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "features/network_features.h"
#include "input/railway_records.h"

namespace railconv {

class LineProximity {
 public:
  // Adds the steps of a line's points; the same points (one link in several lines) once.
  void addLine(std::span<const Point> points);
  // Whether `at` is within `kilometres` (at most the width of a cell) of a step added.
  bool near(LonLat at, double kilometres) const;

 private:
  // 0.02 degrees: over 1.3 km east-west up to 48 degrees north, 2.2 km north-south.
  static constexpr double kCellDegrees = 0.02;
  static constexpr int64_t kMostCellsAStep = 64;
  static constexpr double kKilometresPerDegree = 6371.0088 * 3.14159265358979323846 / 180;

  struct Step {
    LonLat from;
    LonLat to;
  };

  static int64_t cellOf(double degrees);
  static uint64_t key(int64_t x, int64_t y);
  void addStep(const Point& a, const Point& b);
  static double distanceKilometres(LonLat at, const Step& step, double east);

  std::unordered_map<uint64_t, std::vector<Step>> cells_;
  std::unordered_set<const Point*> lines_;
};

}  // namespace railconv
