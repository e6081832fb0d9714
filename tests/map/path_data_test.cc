/*
 * Checks the way from route parts to SVG path text. mapRuns projects the parts to tenths of a
 * pixel and joins those that continue each other, simplified thins out close points, and
 * appendRunPathData writes a run as one move and relative steps. Points are whole tenths, so
 * results can be compared exactly.
 */
#include "map/path_data.h"

#include <gtest/gtest.h>

namespace railconv {
namespace {

using Points = std::vector<TenthPoint>;

struct SimplifyCase {
  std::string_view label;
  Points points;
  Points expected;
};

TEST(PathData, DropsPointsCloserThanTheToleranceAndKeepsBothEnds) {
  // With a tolerance of 5, a point is kept once it is at least 5 from the last kept one: 2 and 4
  // go, 6 stays, and (3, 4) at exactly 5 stays. If the final point is too close to the last kept
  // one, it replaces it, as 12 does 10.
  const SimplifyCase cases[] = {
      {"two points stay", {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
      {"near points go", {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {12, 0}}, {{0, 0}, {6, 0}, {12, 0}}},
      {"distance, not one axis", {{0, 0}, {3, 4}, {6, 8}}, {{0, 0}, {3, 4}, {6, 8}}},
      {"last gives way", {{0, 0}, {10, 0}, {12, 0}}, {{0, 0}, {12, 0}}},
      {"all in one spot", {{7, 7}, {7, 8}, {8, 7}, {7, 7}}, {{7, 7}, {7, 7}}},
      {"back and forth", {{0, 0}, {20, 0}, {0, 0}}, {{0, 0}, {20, 0}, {0, 0}}},
  };
  for (const SimplifyCase& c : cases) EXPECT_EQ(simplified(c.points, 5), c.expected) << c.label;
}

TEST(PathData, JoinsPartsThatContinueAndLeavesOutSinglePoints) {
  MapProjection projection({140, 38, 141, 39}, {300, 300}, 0);
  // Parts are chosen in pixels and turned back into degrees, so the expected runs are simply ten
  // times these numbers.
  auto at = [&](double x, double y) { return projection.toLonLat({x, y}); };
  std::vector<Polyline> parts = {
      {at(10, 10), at(20, 10)},
      {at(20, 10), at(20, 20)},  // continues
      {at(50, 50)},              // a single point draws nothing
      {at(30, 30), at(40, 30)},  // starts elsewhere
  };
  std::vector<Points> runs = mapRuns(parts, projection);
  ASSERT_EQ(runs.size(), 2u);
  // The shared point (20, 10) appears once in the joined run.
  EXPECT_EQ(runs[0], (Points{{100, 100}, {200, 100}, {200, 200}}));
  EXPECT_EQ(runs[1], (Points{{300, 300}, {400, 300}}));
}

TEST(PathData, WritesTenthsAndRelativeSteps) {
  // The sign of -5 needs care, as -5 / 10 is 0 in whole numbers and loses it.
  const std::pair<int32_t, std::string_view> numbers[] = {
      {0, "0"}, {5, "0.5"}, {-5, "-0.5"}, {123, "12.3"}, {-120, "-12"}, {100000, "10000"}};
  for (auto [tenths, text] : numbers) {
    std::string out;
    appendTenths(tenths, out);
    EXPECT_EQ(out, text) << tenths;
  }
  std::string path;
  appendRunPathData({{0, 0}, {10, 5}, {10, 5}, {20, -5}}, path);
  // The repeated point adds no step. The last one is (20 - 10, -5 - 5) = (10, -10), written 1-1
  // because the minus sign already separates the numbers.
  EXPECT_EQ(path, "M0 0l1 0.5 1-1");
  std::string dot;
  appendRunPathData({{12, 34}, {12, 34}}, dot);
  // A run that never moves still gets one zero step, so the path is not a bare move.
  EXPECT_EQ(dot, "M1.2 3.4l0 0");
}

}  // namespace
}  // namespace railconv
