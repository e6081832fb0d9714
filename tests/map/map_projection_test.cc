/*
 * Checks the conversion between longitude and latitude and picture pixels, for a projection built
 * from geographic bounds, a picture size and a margin. Points go through toMap, and the pixels are
 * compared with distances, margins and centres worked out by hand. The edge cases are bounds of no
 * extent, latitudes past the pole and a network with nothing in it.
 */
#include "map/map_projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/hand_built_features.h"

namespace railconv {
namespace {

double pixelDistance(MapPoint a, MapPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(MapProjection, KeepsLengthsEqualEastAndNorthAtTheMiddleLatitude) {
  const GeoBounds bounds{139.0, 35.0, 141.0, 37.0};
  MapProjection projection(bounds, {1000, 1000}, 50);
  const LonLat middle{140.0, 36.0};
  const double step = 0.01;
  // The middle latitude is (35 + 37) / 2 = 36. A degree east there is shorter than a degree north
  // by this cosine, so dividing the step by it gives two steps of equal ground length.
  const double cosine = std::cos(36.0 * 3.14159265358979323846 / 180);
  double north = pixelDistance(projection.toMap(middle), projection.toMap({140.0, 36.0 + step}));
  double east =
      pixelDistance(projection.toMap(middle), projection.toMap({140.0 + step / cosine, 36.0}));
  EXPECT_NEAR(east / north, 1.0, 1e-9);
  // 0.01 degrees of latitude are 1.112 km.
  EXPECT_NEAR(north * projection.kilometresPerPixel(), 1.11195, 1e-4);
}

TEST(MapProjection, FitsTheBoundsCentredInsideTheMargins) {
  const GeoBounds bounds{140.0, 38.0, 141.0, 38.5};
  MapProjection projection(bounds, {1600, 1000}, 48);
  MapPoint topLeft = projection.toMap({bounds.west, bounds.north});
  MapPoint bottomRight = projection.toMap({bounds.east, bounds.south});
  EXPECT_GE(topLeft.x, 48 - 1e-9);
  EXPECT_GE(topLeft.y, 48 - 1e-9);
  EXPECT_LE(bottomRight.x, 1600 - 48 + 1e-9);
  EXPECT_LE(bottomRight.y, 1000 - 48 + 1e-9);
  // Equal gaps g on both sides give g + (1600 - g) = 1600, so the sum proves the centring whatever
  // the scale is.
  EXPECT_NEAR(topLeft.x + bottomRight.x, 1600, 1e-9);
  EXPECT_NEAR(topLeft.y + bottomRight.y, 1000, 1e-9);
  // One side touches its margins: the network fills the picture.
  EXPECT_TRUE(std::fabs(topLeft.x - 48) < 1e-9 || std::fabs(topLeft.y - 48) < 1e-9);
}

TEST(MapProjection, AOnePointNetworkStillHasAScaleAndRoundTrips) {
  // West equals east and south equals north, so a scale taken as pixels over extent would divide
  // by zero.
  const GeoBounds point{140.88, 38.26, 140.88, 38.26};
  MapProjection projection(point, {800, 600}, 40);
  EXPECT_TRUE(std::isfinite(projection.kilometresPerPixel()));
  EXPECT_GT(projection.kilometresPerPixel(), 0);
  MapPoint centre = projection.toMap({140.88, 38.26});
  EXPECT_NEAR(centre.x, 400, 1e-6);
  EXPECT_NEAR(centre.y, 300, 1e-6);
  // A pixel away from the centre makes the round trip depend on the scale, not just on the offset.
  LonLat back = projection.toLonLat({123.0, 456.0});
  MapPoint again = projection.toMap(back);
  EXPECT_NEAR(again.x, 123.0, 1e-6);
  EXPECT_NEAR(again.y, 456.0, 1e-6);
}

TEST(MapProjection, PositionsBeyondThePolesStillGiveAnUprightMap) {
  // 32-bit tenths of an arc-second reach some 59,000 degrees; around 180 the cosine of the
  // middle latitude is -1.
  MapProjection projection({140.0, 170.0, 141.0, 190.0}, {800, 600}, 40);
  // A negative east scale would mirror the map and put longitude 141 to the left of 140.
  EXPECT_GT(projection.eastScale(), 0);
  MapPoint west = projection.toMap({140.0, 180.0});
  MapPoint east = projection.toMap({141.0, 180.0});
  EXPECT_LT(west.x, east.x);
  EXPECT_TRUE(std::isfinite(west.x) && std::isfinite(west.y));
}

TEST(MapProjection, BoundsCoverStationsAndRoutePointsAndNothingForAnEmptyNetwork) {
  // An empty network gives no bounds instead of a made-up box, so the caller has to choose its own
  // fallback.
  EXPECT_FALSE(boundsOf(NetworkFeatures{}).has_value());
  NetworkFeatures network = sendaiNetwork();
  // This station sets the east and south edges; west and north still come from the small network.
  network.stations.push_back({1, "far", true, {141.5, 37.9}});
  std::optional<GeoBounds> bounds = boundsOf(network);
  ASSERT_TRUE(bounds.has_value());
  EXPECT_DOUBLE_EQ(bounds->west, 140.600);  // the JR route's end
  EXPECT_DOUBLE_EQ(bounds->east, 141.5);    // the added station
  EXPECT_DOUBLE_EQ(bounds->south, 37.9);
  EXPECT_DOUBLE_EQ(bounds->north, 38.370);
}

}  // namespace
}  // namespace railconv
