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

// --max-points cuts at whole segments: a segment over the limit stays whole in a track of its
// own and the note says so; a segment that draws no line adds no point; a blank name is shown
// by its code's fallback before the number.
TEST(SplitLimits, TracksCutAtWholeSegments) {
  NetworkFeatures features = sampleFeatures();
  features.routes[0].name.clear();
  SplitOptions options;
  options.maxPoints = 2;
  std::vector<NetworkPart> parts = splitNetwork(features, options, {NetworkLayer::routes});
  ASSERT_EQ(parts.size(), 1u);
  const std::vector<RouteFeature>& tracks = parts[0].features.routes;
  ASSERT_EQ(tracks.size(), 3u);           // the route in two pieces, the route without positions
  EXPECT_EQ(tracks[0].parts.size(), 1u);  // the segment of three points alone
  EXPECT_EQ(tracks[1].parts.size(), 2u);  // two points, and the segment of one spot
  EXPECT_EQ(tracks[0].name, "21000100\x96\xB3\x96\xBC\x98\x48\x90\xFC (1/2)");  // 無名路線
  EXPECT_EQ(tracks[2].name, "Tohoku");
  EXPECT_EQ(parts[0].name, "routes");
  EXPECT_EQ(parts[0].trackPoints, 5);
  EXPECT_EQ(parts[0].note,
            "route 21000100 cut into 2 tracks of at most --max-points; route 21000100 has a "
            "segment of more points than --max-points, kept whole");
}

// A byte budget (a weight a file may take) cuts a route that alone weighs more into tracks that
// fit, each file within it but for one track of a single segment, which a lighter budget could
// not make smaller; a route under the budget stays whole.
TEST(SplitLimits, ABudgetCutsARouteIntoTracksThatFit) {
  NetworkFeatures features = sampleFeatures();
  std::vector<NetworkPart> whole = splitNetwork(features, {}, {NetworkLayer::routes});
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_FALSE(cannotBeSmaller(whole[0]));  // two routes
  const int64_t budget = kFeatureWeight + 2;
  std::vector<NetworkPart> parts =
      splitNetwork(features, {}, {NetworkLayer::routes}, {{"routes", budget}});
  ASSERT_EQ(parts.size(), 3u);  // the route's two tracks in a file each, the other route
  for (const NetworkPart& part : parts) {
    SCOPED_TRACE(part.name);
    EXPECT_EQ(part.group, "routes");
    EXPECT_TRUE(partWeight(part) <= budget || cannotBeSmaller(part)) << partWeight(part);
  }
  EXPECT_TRUE(cannotBeSmaller(parts[0]));  // the segment of three points alone
  EXPECT_EQ(parts[0].features.routes[0].parts.size(), 1u);
  EXPECT_EQ(parts[0].note,
            "route 21000100 cut into 2 tracks to keep each file within --max-bytes; route "
            "21000100 spread over 2 files (more than --max-bytes), this file 1 of them");
  EXPECT_EQ(parts[1].name, "routes-2");
  EXPECT_EQ(parts[2].features.routes[0].name, "Tohoku");
  // A station alone cannot be made smaller.
  std::vector<NetworkPart> stations =
      splitNetwork(features, {}, {NetworkLayer::stations}, {{"stations", 1}});
  ASSERT_FALSE(stations.empty());
  EXPECT_EQ(stations.size(), features.stations.size());
  EXPECT_TRUE(cannotBeSmaller(stations[0]));
}

}  // namespace
}  // namespace railconv::gis_test
