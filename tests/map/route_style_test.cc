/*
 * Checks the drawing rules that the maps rest on: a route's class, its colour, the rounding of
 * graticule and scale bar, and the accepted picture sizes. The route test goes from kind and
 * ledger flag to a class, then through the whole style table, judging colours with a contrast
 * helper of its own. Each test stands alone and needs no order.
 */
#include "features/route_style.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "map/map_furniture.h"
#include "map/map_options.h"

namespace railconv {
namespace {

// WCAG's contrast ratio of two "#rrggbb" colours, from their relative luminance.
double contrastRatio(std::string_view a, std::string_view b) {
  auto luminance = [](std::string_view colour) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
      double c = std::stoi(std::string(colour.substr(1 + 2 * i, 2)), nullptr, 16) / 255.0;
      // Channels are gamma-coded, so each is made linear before it is weighted; close to black the
      // curve is a straight line.
      c = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      sum += weights[i] * c;
    }
    return sum;
  };
  double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter: white and black
  // give 1.05 / 0.05 = 21, equal colours 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(RouteStyle, ClassByKindWithJrForOneAndTwoAndUnnamedRoutesApart) {
  const std::tuple<int32_t, bool, RouteClass> cases[] = {
      {1, true, RouteClass::jr},         {2, true, RouteClass::jr},
      {3, true, RouteClass::kind3},      {4, true, RouteClass::kind4},
      {5, true, RouteClass::kind5},      {6, true, RouteClass::kind6},
      {0, true, RouteClass::otherKind},  {7, true, RouteClass::otherKind},
      {-1, true, RouteClass::otherKind}, {5, false, RouteClass::unnamed},
      {1, false, RouteClass::unnamed},
  };
  // The ledger flag outranks the kind: kind 1 outside the ledger is unnamed, not JR.
  for (auto [kind, inLedger, expected] : cases) {
    RouteFeature route;
    route.kind = kind;
    route.inLedger = inLedger;
    EXPECT_EQ(routeClassOf(route), expected) << "kind " << kind << " in ledger " << inLedger;
  }
  // Thin lines must stand out from the ground: WCAG's non-text contrast, 3:1.
  std::set<std::string_view> colours;
  for (const RouteStyle& style : routeStyles()) {
    // Compares addresses, so styleOf must hand out the table's own entry and no class may stand in
    // the table twice.
    EXPECT_EQ(&styleOf(style.routeClass), &style);
    EXPECT_GE(contrastRatio(style.colour, kMapBackground), 3.0)
        << style.label << " " << style.colour;
    colours.insert(style.colour);
  }
  EXPECT_GE(contrastRatio(kStationColour, kMapBackground), 3.0);
  EXPECT_GE(contrastRatio(kUnnamedStationColour, kMapBackground), 3.0);
  EXPECT_LT(contrastRatio("#e69f00", kMapBackground), 3.0) << "the check tells a faint colour";
  EXPECT_EQ(colours.size(), routeStyles().size()) << "every class needs a colour of its own";
  EXPECT_TRUE(styleOf(RouteClass::jr).dash.empty());
  EXPECT_NE(styleOf(RouteClass::unnamed).dash, styleOf(RouteClass::otherKind).dash);
  EXPECT_FALSE(styleOf(RouteClass::otherKind).dash.empty());
}

TEST(MapFurniture, RoundStepsAndLabels) {
  // Span over count, taken up to a round step: 20 / 8 = 2.5 gives 5, 0.42 / 8 = 0.0525 gives 0.1,
  // and an exact 1 stays.
  EXPECT_DOUBLE_EQ(graticuleStep(20, 8), 5);
  EXPECT_DOUBLE_EQ(graticuleStep(0.42, 8), 0.1);
  EXPECT_DOUBLE_EQ(graticuleStep(8, 8), 1);
  EXPECT_DOUBLE_EQ(graticuleStep(0.004, 8), 0.0005);
  // The literal is split because E is a hex digit and would be read as part of the escape before
  // it.
  EXPECT_EQ(degreeLabel(140, 1, GraticuleAxis::longitude),
            "140\xC2\xB0"
            "E");
  EXPECT_EQ(degreeLabel(38.5, 0.5, GraticuleAxis::latitude),
            "38.5\xC2\xB0"
            "N");
  EXPECT_EQ(degreeLabel(-0.25, 0.05, GraticuleAxis::latitude),
            "0.25\xC2\xB0"
            "S");
  // A value that rounds to zero shows neither a minus sign nor a hemisphere letter.
  EXPECT_EQ(degreeLabel(-1e-12, 0.1, GraticuleAxis::longitude), "0.0\xC2\xB0");
  EXPECT_DOUBLE_EQ(scaleBarKilometres(1.0, 160), 100);
  // The bar is rounded down to fit: 0.013 * 160 = 2.08 gives 2.
  EXPECT_DOUBLE_EQ(scaleBarKilometres(0.013, 160), 2);
  EXPECT_DOUBLE_EQ(scaleBarKilometres(0.0001, 160), 0.01);
  EXPECT_EQ(distanceLabel(50), "50 km");
  EXPECT_EQ(distanceLabel(0.2), "200 m");
}

TEST(MapOptions, SizeIsTwoWholeNumbersInRange) {
  ASSERT_TRUE(parseMapSize("1600x1000").has_value());
  EXPECT_EQ(parseMapSize("1600x1000")->width, 1600);
  EXPECT_EQ(parseMapSize("800X600")->height, 600);
  // 199 and 16001 fail on their size alone, and blanks are not trimmed.
  for (std::string_view bad : {"", "1600", "x1000", "1600x", "1600x1000x2", "16.5x100", "-800x600",
                               "199x600", "800x16001", " 800x600", "800x600 "}) {
    EXPECT_FALSE(parseMapSize(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace railconv
