#include "map/map_labels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace railconv {
namespace {

const std::vector<LabelSide> kAllSides = {LabelSide::right, LabelSide::left, LabelSide::above,
                                          LabelSide::below};

bool overlapAt(const LabelCandidate& a, LabelSide sideA, const LabelCandidate& b, LabelSide sideB,
               double zoom) {
  LabelBox boxA = labelBoxOf(sideA, a.width);
  LabelBox boxB = labelBoxOf(sideB, b.width);
  double ax = a.anchor.x * zoom, ay = a.anchor.y * zoom;
  double bx = b.anchor.x * zoom, by = b.anchor.y * zoom;
  return std::min(ax + boxA.right, bx + boxB.right) > std::max(ax + boxA.left, bx + boxB.left) &&
         std::min(ay + boxA.bottom, by + boxB.bottom) > std::max(ay + boxA.top, by + boxB.top);
}

TEST(MapLabels, NoTwoNamesShownTogetherOverlapAtAnyZoom) {
  // A dense cluster and a spread of names, from a fixed pseudo-random sequence.
  std::vector<LabelCandidate> candidates;
  uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 400; ++i) {
    double spread = i < 200 ? 40 : 900;
    candidates.push_back(
        {{next() * spread, next() * spread * 0.6}, 20 + next() * 120, kAllSides, 0});
  }
  std::vector<std::optional<LabelPlacement>> placed = placeLabels(candidates);
  ASSERT_EQ(placed.size(), candidates.size());
  int atFirstLevel = 0;
  int never = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i]) {
      ++never;
      continue;
    }
    if (placed[i]->level == kFirstLabelLevel) ++atFirstLevel;
    for (size_t j = 0; j < i; ++j) {
      if (!placed[j]) continue;
      int from = std::max(placed[i]->level, placed[j]->level);
      // Every quarter level up to the closest zoom: between levels too.
      for (int quarter = from * 4; quarter <= kLastLabelLevel * 4; ++quarter) {
        double zoom = std::pow(2.0, quarter / 8.0);
        ASSERT_FALSE(
            overlapAt(candidates[i], placed[i]->side, candidates[j], placed[j]->side, zoom))
            << i << " and " << j << " at zoom " << zoom;
      }
    }
  }
  EXPECT_GT(atFirstLevel, 0);
  EXPECT_LT(never, 10) << "closest in, nearly every name fits";
}

TEST(MapLabels, TheFirstCandidateWinsAndTheNextTakesAnotherSide) {
  // Two stations side by side, 30 pixels apart at zoom 1: the second cannot stand to the
  // right of its dot over the first one's name... it goes to its own right, the first's left
  // stays free, so both show at zoom 1 and neither moves the first.
  std::vector<LabelCandidate> candidates = {
      {{100, 100}, 60, kAllSides, 0},
      {{130, 100}, 60, kAllSides, 0},
      {{100, 100}, 60, kAllSides, 0},  // the same spot as the first: a side of its own
  };
  std::vector<std::optional<LabelPlacement>> placed = placeLabels(candidates);
  ASSERT_TRUE(placed[0] && placed[1] && placed[2]);
  EXPECT_EQ(placed[0]->side, LabelSide::right);
  EXPECT_NE(placed[2]->side, placed[0]->side);
  EXPECT_GT(placed[1]->level, kFirstLabelLevel) << "far out the two names would meet";
}

TEST(MapLabels, ARouteNameWaitsForTheZoomAtWhichItFitsItsLine) {
  std::vector<LabelCandidate> candidates = {{{500, 500}, 80, {LabelSide::onLine}, 8.0}};
  std::vector<std::optional<LabelPlacement>> placed = placeLabels(candidates);
  ASSERT_TRUE(placed[0].has_value());
  EXPECT_GE(zoomOfLevel(placed[0]->level), 8.0 * 0.999);
  EXPECT_LT(zoomOfLevel(placed[0]->level - 1), 8.0);
  // Beyond the closest zoom it never shows.
  candidates[0].minZoom = 1e6;
  EXPECT_FALSE(placeLabels(candidates)[0].has_value());
}

TEST(MapLabels, ATiltedRouteNameTakesTheRoomOfItsTurnedBox) {
  // A route name 100 pixels long on a line going down to the right at 45 degrees, and two
  // station names above their dots: one on the line below the name's middle, clear of where
  // the name would stand level but under it turned; one left of the middle, under the level
  // box but clear of the turned one.
  const double quarterTurn = std::atan(1.0) * 2;
  std::vector<LabelCandidate> candidates = {
      {{0, 0}, 100, {LabelSide::onLine}, 0, quarterTurn / 2},
      {{60, 60}, 22, {LabelSide::above}, 0},
      {{-80, 30}, 22, {LabelSide::above}, 0},
  };
  std::vector<std::optional<LabelPlacement>> placed = placeLabels(candidates);
  ASSERT_TRUE(placed[0] && placed[1] && placed[2]);
  EXPECT_EQ(placed[0]->level, kFirstLabelLevel);
  EXPECT_GT(placed[1]->level, kFirstLabelLevel) << "under the turned name";
  EXPECT_EQ(placed[2]->level, kFirstLabelLevel) << "clear of the turned name";
  // Level, the first station fits at once and the second waits.
  candidates[0].angle = 0;
  placed = placeLabels(candidates);
  EXPECT_EQ(placed[1]->level, kFirstLabelLevel);
  EXPECT_GT(placed[2]->level, kFirstLabelLevel);
}

TEST(MapLabels, TextWidthCountsFullWidthCharactersAsAWholeEm) {
  const std::pair<std::string_view, double> cases[] = {
      {"", 0},
      {"\xE4\xBB\x99\xE5\x8F\xB0", 2 * kLabelFontPixels},         // 仙台
      {"\xEF\xBC\xAA\xEF\xBC\xB2", 2 * kLabelFontPixels},         // ＪＲ
      {"AB", 2 * 0.7 * kLabelFontPixels},                         // plain letters
      {"\xEF\xBD\xB1", 0.7 * kLabelFontPixels},                   // ｱ (half-width)
      {"2210199\xE7\x84\xA1", (7 * 0.7 + 1) * kLabelFontPixels},  // 2210199無
  };
  for (auto [text, width] : cases) EXPECT_NEAR(estimatedTextWidth(text), width, 1e-9) << text;
}

}  // namespace
}  // namespace railconv
