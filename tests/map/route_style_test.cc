#include "features/route_style.h"

#include <gtest/gtest.h>

#include <set>

#include "map/map_furniture.h"
#include "map/map_options.h"

namespace railconv {
namespace {

TEST(RouteStyle, ClassByKindWithJrForOneAndTwoAndUnnamedRoutesApart) {
  const std::tuple<int32_t, bool, RouteClass> cases[] = {
      {1, true, RouteClass::jr},         {2, true, RouteClass::jr},
      {3, true, RouteClass::kind3},      {4, true, RouteClass::kind4},
      {5, true, RouteClass::kind5},      {6, true, RouteClass::kind6},
      {0, true, RouteClass::otherKind},  {7, true, RouteClass::otherKind},
      {-1, true, RouteClass::otherKind}, {5, false, RouteClass::unnamed},
      {1, false, RouteClass::unnamed},
  };
  for (auto [kind, inLedger, expected] : cases) {
    RouteFeature route;
    route.kind = kind;
    route.inLedger = inLedger;
    EXPECT_EQ(routeClassOf(route), expected) << "kind " << kind << " in ledger " << inLedger;
  }
  // Okabe and Ito's colours, which colour-blind readers tell apart.
  const std::set<std::string_view> palette = {"#000000", "#e69f00", "#56b4e9", "#009e73",
                                              "#f0e442", "#0072b2", "#d55e00", "#cc79a7"};
  std::set<std::string_view> colours;
  for (const RouteStyle& style : routeStyles()) {
    EXPECT_EQ(&styleOf(style.routeClass), &style);
    EXPECT_EQ(palette.count(style.colour), 1u) << style.label << " " << style.colour;
    colours.insert(style.colour);
  }
  EXPECT_EQ(colours.size(), routeStyles().size()) << "every class needs a colour of its own";
  EXPECT_TRUE(styleOf(RouteClass::jr).dash.empty());
  EXPECT_NE(styleOf(RouteClass::unnamed).dash, styleOf(RouteClass::otherKind).dash);
  EXPECT_FALSE(styleOf(RouteClass::otherKind).dash.empty());
}

TEST(MapFurniture, RoundStepsAndLabels) {
  EXPECT_DOUBLE_EQ(graticuleStep(20, 8), 5);
  EXPECT_DOUBLE_EQ(graticuleStep(0.42, 8), 0.1);
  EXPECT_DOUBLE_EQ(graticuleStep(8, 8), 1);
  EXPECT_DOUBLE_EQ(graticuleStep(0.004, 8), 0.0005);
  EXPECT_EQ(degreeLabel(140, 1, GraticuleAxis::longitude),
            "140\xC2\xB0"
            "E");
  EXPECT_EQ(degreeLabel(38.5, 0.5, GraticuleAxis::latitude),
            "38.5\xC2\xB0"
            "N");
  EXPECT_EQ(degreeLabel(-0.25, 0.05, GraticuleAxis::latitude),
            "0.25\xC2\xB0"
            "S");
  EXPECT_EQ(degreeLabel(-1e-12, 0.1, GraticuleAxis::longitude), "0.0\xC2\xB0");
  EXPECT_DOUBLE_EQ(scaleBarKilometres(1.0, 160), 100);
  EXPECT_DOUBLE_EQ(scaleBarKilometres(0.013, 160), 2);
  EXPECT_DOUBLE_EQ(scaleBarKilometres(0.0001, 160), 0.01);
  EXPECT_EQ(distanceLabel(50), "50 km");
  EXPECT_EQ(distanceLabel(0.2), "200 m");
}

TEST(MapOptions, SizeIsTwoWholeNumbersInRange) {
  ASSERT_TRUE(parseMapSize("1600x1000").has_value());
  EXPECT_EQ(parseMapSize("1600x1000")->width, 1600);
  EXPECT_EQ(parseMapSize("800X600")->height, 600);
  for (std::string_view bad : {"", "1600", "x1000", "1600x", "1600x1000x2", "16.5x100", "-800x600",
                               "199x600", "800x16001", " 800x600", "800x600 "}) {
    EXPECT_FALSE(parseMapSize(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace railconv
