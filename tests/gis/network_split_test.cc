// The squares of the regional mesh that --split mesh names its files by, and where a route
// that has no position goes.
#include "gis/network_split.h"

#include <gtest/gtest.h>

#include "tests/gis/sample_features.h"

namespace railconv::gis_test {
namespace {

TEST(SplitMesh, FirstLevelSquaresByTheirCodes) {
  struct Case {
    LonLat at;
    std::string code;
  };
  const std::vector<Case> cases = {
      {{139.7671, 35.6812}, "5339"},  // Tokyo station
      {{140.8824, 38.2601}, "5740"},  // Sendai
      {{141.3508, 43.0686}, "6441"},  // Sapporo
      {{127.6792, 26.2124}, "3927"},  // Naha
      {{140.0, 36.0}, "5440"},        // a corner belongs to the square to its north-east
      {{139.9999999, 35.9999999}, "5339"},
      {{99.5, 35.0}, "outside"},
      {{140.0, -0.1}, "outside"},
      {{200.0, 35.0}, "outside"},
  };
  for (const Case& c : cases) EXPECT_EQ(meshCode(c.at), c.code) << c.at.lon << " " << c.at.lat;
}

// The sample's route without positions goes to "none"; stations by their own square.
TEST(SplitMesh, RoutesByTheirFirstPointStationsByTheirPosition) {
  NetworkFeatures features = sampleFeatures();
  std::vector<NetworkPart> parts =
      splitNetwork(features, SplitOptions{{SplitKey::mesh}}, allNetworkLayers());
  std::vector<std::string> names;
  for (const NetworkPart& part : parts) names.push_back(part.name);
  EXPECT_EQ(names, (std::vector<std::string>{"stations-5740", "5740", "none", "links-5740",
                                             "links-none"}));
  EXPECT_EQ(parts[1].features.routes.size(), 1u);
  EXPECT_EQ(parts[1].features.lines.size(), 2u);  // the route's own lines go with it
  EXPECT_EQ(parts[2].holds, "mesh none");
}

}  // namespace
}  // namespace railconv::gis_test
