/*
 * Tests the steps that turn map lines into compact page data: thinning a run of points, rounding
 * pixels to whole units, and writing numbers as varints, base64 and compressed bytes. Encoded
 * values are read back with the test readers and compared with the input. The zoom tests tie the
 * unit size to the closest zoom, so that rounding stays below what a viewer could see.
 */
#include "map/page_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "map/map_projection.h"
#include "tests/map/page_data.h"
#include "tests/map/varint_reader.h"
#include "tests/support/hand_built_features.h"

namespace railconv {
namespace {

using Units = std::vector<UnitPoint>;

// Distance from p to the nearest segment of the run, not to the endless line through it. A run of
// fewer than two points gives infinity.
double distanceToRun(UnitPoint p, const Units& run) {
  double best = INFINITY;
  for (size_t i = 1; i < run.size(); ++i) {
    double dx = double(run[i].x - run[i - 1].x), dy = double(run[i].y - run[i - 1].y);
    double px = double(p.x - run[i - 1].x), py = double(p.y - run[i - 1].y);
    double length = dx * dx + dy * dy;
    // Clamping t keeps the foot of the perpendicular on the segment: (10, 9) against (0, 0) to
    // (20, 0) gives t = 200 / 400 = 0.5 and a distance of 9. Two equal points have length 0, where
    // t = 0 avoids the division and measures to that spot.
    double t = length > 0 ? std::clamp((px * dx + py * dy) / length, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(px - t * dx, py - t * dy));
  }
  return best;
}

TEST(PageGeometry, SimplifiesNoiseAwayOnlyWithinTheTolerance) {
  // Both ends of a run are kept even when they coincide, so three equal points become two, not
  // one. In the there-and-back run the ends share a spot, and the middle point stays because it
  // lies 20 away from it.
  const struct {
    std::string_view label;
    Units run;
    double tolerance;
    Units expected;
  } cases[] = {
      {"two points stay", {{0, 0}, {5, 0}}, 10, {{0, 0}, {5, 0}}},
      {"noise under the tolerance goes",
       {{0, 0}, {10, 2}, {20, -2}, {30, 0}},
       3,
       {{0, 0}, {30, 0}}},
      {"a bend over it stays", {{0, 0}, {10, 9}, {20, 0}}, 3, {{0, 0}, {10, 9}, {20, 0}}},
      {"there and back stays", {{0, 0}, {20, 0}, {0, 0}}, 1, {{0, 0}, {20, 0}, {0, 0}}},
      {"one spot stays a dot", {{7, 7}, {7, 7}, {7, 7}}, 1, {{7, 7}, {7, 7}}},
  };
  for (const auto& c : cases) EXPECT_EQ(simplifiedRun(c.run, c.tolerance), c.expected) << c.label;

  // A long noisy line: whatever it drops stays within the tolerance of what it keeps.
  Units noisy;
  uint64_t state = 12345;
  for (int i = 0; i < 5000; ++i) {
    // Unsigned overflow wraps by definition, so the fixed start value gives the same noise on
    // every run.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top four bits are 0 to 15, so less 8 they move a point by -8 to 7 units off the sine.
    noisy.push_back({i * 40, static_cast<int64_t>(std::lround(300 * std::sin(i / 200.0))) +
                                 static_cast<int64_t>(state >> 60) - 8});
  }
  for (double tolerance : {0.5, 4.0, 20.0}) {
    Units kept = simplifiedRun(noisy, tolerance);
    EXPECT_EQ(kept.front(), noisy.front());
    EXPECT_EQ(kept.back(), noisy.back());
    EXPECT_LT(kept.size(), noisy.size());
    double worst = 0;
    for (UnitPoint p : noisy) worst = std::max(worst, distanceToRun(p, kept));
    EXPECT_LE(worst, tolerance) << "tolerance " << tolerance;
  }
}

TEST(PageGeometry, VarintsAndBase64ReadBackExactly) {
  // Inputs of one, two and three bytes cover both lengths of padding. The last needs its explicit
  // length of 3, as the zero byte would otherwise end the string early.
  for (auto [bytes, text] : {std::pair<std::string, std::string>{"", ""},
                             {"f", "Zg=="},
                             {"fo", "Zm8="},
                             {"foo", "Zm9v"},
                             {std::string("\xFF\x00\x80", 3), "/wCA"}}) {
    std::string out;
    appendBase64(bytes, out);
    EXPECT_EQ(out, text);
  }
  // With seven bits a byte, one byte holds -64 to 63, so 64 and -65 are the first values to need a
  // second. The 64-bit extremes show that the sign handling does not overflow.
  const int64_t values[] = {0,   1,    -1,        63,           -64,       64,
                            -65, 8191, 1LL << 40, -(1LL << 40), INT64_MAX, INT64_MIN};
  std::string bytes;
  for (int64_t v : values) appendVarint(v, bytes);
  std::string text;
  appendBase64(bytes, text);
  std::string decoded = fromBase64(text);
  VarintReader reader{decoded};
  ASSERT_EQ(reader.bytes, bytes);
  for (int64_t v : values) EXPECT_EQ(reader.value(), v);
  // Ending exactly at the last byte shows that no value was read too short.
  EXPECT_EQ(reader.at, bytes.size());
  EXPECT_EQ(decompressed(compressed(bytes)), bytes);
  EXPECT_EQ(decompressed(compressed("")), "");
  // Bad or cut-off input gives nothing, which stays distinct from the empty string that compressed
  // empty data gives.
  EXPECT_EQ(decompressed("not zlib"), std::nullopt);
  std::string cut = compressed(bytes);
  EXPECT_EQ(decompressed(cut.substr(0, cut.size() / 2)), std::nullopt);
  std::string one;
  appendVarint(-64, one);
  EXPECT_EQ(one.size(), 1u) << "small steps take a byte";
}

TEST(PageGeometry, TheClosestZoomShowsHalfTheDataStepAndUnitsKeepItWithinHalfAPixel) {
  // A national map: 1,600 pixels for some 23 degrees.
  MapProjection national({123, 24, 146, 46}, {1600, 1000}, 48);
  double zoom = pageMaxZoom(national);
  // The data step is a tenth of an arc-second, 1/36000 of a degree; at the closest zoom it covers
  // two pixels.
  EXPECT_NEAR(national.pixelsPerDegree() / 36000 * zoom, 2, 1e-9);
  int64_t units = pageUnitsPerPixel(zoom);
  // At least zoom units to a pixel makes a unit no larger than one screen pixel at the closest
  // zoom. The upper bound keeps the stored numbers from growing needlessly.
  EXPECT_GE(double(units), zoom);
  EXPECT_LT(double(units), 2 * zoom);
  // A few streets: the page still zooms in to 64 and no closer than 4000.
  EXPECT_EQ(pageMaxZoom(MapProjection({140.87, 38.25, 140.88, 38.26}, {1600, 1000}, 48)), 64);
  // The height gives 904 / 60, about 15 pixels a degree, which would ask for a zoom of 72000 /
  // 15.07, about 4,780, so the cap applies.
  EXPECT_EQ(pageMaxZoom(MapProjection({100, 0, 180, 60}, {1600, 1000}, 48)), 4000);
  MapPoint p{812.123456, 377.987654};
  UnitPoint u = unitPointOf(p, units);
  // Rounding is off by up to half a unit, or 0.5 / units picture pixels; times zoom that is at
  // most 0.5, because units is not below zoom.
  EXPECT_LE(std::fabs(double(u.x) / double(units) - p.x) * zoom, 0.5);
  EXPECT_LE(std::fabs(double(u.y) / double(units) - p.y) * zoom, 0.5);
}

}  // namespace
}  // namespace railconv
