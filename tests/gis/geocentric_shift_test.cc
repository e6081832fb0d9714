// The shift of the builds without PROJ against PROJ's own: the same decimals as the export
// writes them, over Japan's area and the sample's every position.
#include "features/geocentric_shift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "features/network_collector.h"
#include "gis/datum_shift.h"
#include "textio/posix_file_system.h"

namespace railconv::gis_test {
namespace {

// A position as the maps and GeoJSON write it: 7 decimals.
std::string decimals(LonLat position) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7f %.7f", position.lon, position.lat);
  return text;
}

// Compares both shifts at `positions`; the largest difference in degrees goes to the log.
void expectSameDecimals(const std::vector<LonLat>& positions, const char* what) {
  std::vector<LonLat> byProj = positions;
  TokyoToWgs84().shift(byProj);
  double largest = 0;
  for (size_t i = 0; i < positions.size(); ++i) {
    std::optional<LonLat> own = shiftTokyoToWgs84(positions[i]);
    ASSERT_TRUE(own) << decimals(positions[i]);
    EXPECT_EQ(decimals(*own), decimals(byProj[i])) << "from " << decimals(positions[i]);
    largest = std::max(
        {largest, std::fabs(own->lon - byProj[i].lon), std::fabs(own->lat - byProj[i].lat)});
  }
  std::cout << what << ": " << positions.size() << " positions, largest difference " << largest
            << " degrees\n";
}

TEST(GeocentricShift, WritesPROJsDecimalsAcrossJapansArea) {
  // Every 0.1 degree and a few thousandths over EPSG:15484's area and a little past it, so
  // that positions fall between the round ones too.
  std::vector<LonLat> grid;
  for (double lat = 20.0; lat <= 46.0; lat += 0.1037) {
    for (double lon = 122.5; lon <= 154.5; lon += 0.1013) grid.push_back({lon, lat});
  }
  expectSameDecimals(grid, "Japan's area");
}

TEST(GeocentricShift, WritesPROJsDecimalsForTheSample) {
  PosixFileSystem files;
  NetworkFeatures features = collectNetworkFeatures(files, RAILCONV_SAMPLE, Datum::tokyo);
  std::vector<LonLat> positions = features.points;
  for (const StationFeature& station : features.stations) positions.push_back(station.position);
  ASSERT_GT(positions.size(), 10u);
  expectSameDecimals(positions, "the sample");
}

TEST(GeocentricShift, AgreesWithPROJFarFromJapanAndAtThePoles) {
  // The formulas hold for the whole earth, as PROJ's do: a position that the data check calls
  // an outlier is still shifted the same way.
  expectSameDecimals({{0, 0}, {-179.9, -89.9}, {180, 90}, {-180, -90}, {10.5, 60.25}}, "the world");
}

TEST(GeocentricShift, RefusesWhatIsNotAPosition) {
  for (LonLat position : {LonLat{140, 90.5}, LonLat{140, -95}, LonLat{NAN, 35}, LonLat{140, NAN},
                          LonLat{INFINITY, 35}}) {
    EXPECT_FALSE(shiftTokyoToWgs84(position)) << decimals(position);
  }
}

}  // namespace
}  // namespace railconv::gis_test
