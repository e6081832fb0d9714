// The datum shift against PROJ's own command line tool, cs2cs, and the CRS each choice
// declares.
#include "gis/datum_shift.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <sstream>

#include "features/export_failure.h"
#include "tests/gis/tool_run.h"

namespace railconv::gis_test {
namespace {

TEST(TokyoToWgs84, IsTheShiftPROJChoosesForJapan) {
  EXPECT_EQ(TokyoToWgs84().operationId(), "EPSG:15484");
}

// The seven places go to cs2cs as text and to shift as numbers. Both results keep the order of
// places, so index i names the same place in each.
TEST(TokyoToWgs84, AgreesWithCs2csAcrossJapan) {
  struct Place {
    const char* name;
    LonLat tokyo;
  };
  const std::vector<Place> places = {{"Sendai", {140.88, 38.25}},    {"Sapporo", {141.35, 43.07}},
                                     {"Tokyo", {139.767, 35.681}},   {"Naha", {127.68, 26.21}},
                                     {"Wakkanai", {141.68, 45.42}},  {"Kagoshima", {130.54, 31.58}},
                                     {"Chichijima", {142.19, 27.09}}};
  std::string input;
  for (const Place& place : places) {
    char row[80];
    // Latitude comes first because EPSG:4301 and EPSG:4326 define that axis order and cs2cs
    // follows it, while LonLat is built longitude first. Twelve decimals keep the rounding of the
    // text far below the 1e-9 tolerance.
    std::snprintf(row, sizeof row, "%.12f %.12f\n", place.tokyo.lat, place.tokyo.lon);
    input += row;
  }
  ToolResult cs2cs = runTool({"cs2cs", "-d", "12", "EPSG:4301", "EPSG:4326"}, input);
  ASSERT_EQ(cs2cs.status, 0) << cs2cs.err;
  std::istringstream rows(cs2cs.out);

  // shift changes its argument in place, so it gets a copy and places keeps the Tokyo values.
  std::vector<LonLat> positions;
  for (const Place& place : places) positions.push_back(place.tokyo);
  TokyoToWgs84().shift(positions);
  for (size_t i = 0; i < places.size(); ++i) {
    double lat, lon, height;
    // cs2cs prints a height as third column; it is read only so that the next extraction starts at
    // the next row.
    ASSERT_TRUE(rows >> lat >> lon >> height) << places[i].name;
    EXPECT_NEAR(positions[i].lon, lon, 1e-9) << places[i].name;
    EXPECT_NEAR(positions[i].lat, lat, 1e-9) << places[i].name;
  }
  // The figure quoted for Sendai: about 450 m.
  EXPECT_NEAR(positions[0].lat, 38.252978, 1e-6);
  // Sendai moves 0.002978 degrees north, about 331 m, and 0.003441 degrees west, about 301 m at
  // this latitude; together that is about 447 m.
  EXPECT_NEAR(positions[0].lon, 140.876559, 1e-6);
}

// A latitude beyond the poles is no position: it stays as it was, and the positions on both
// sides of it are shifted as they would be alone.
TEST(TokyoToWgs84, LeavesALatitudeBeyondThePolesAsItWas) {
  std::vector<LonLat> alone = {{140.88, 38.25}, {140.89, 38.26}};
  TokyoToWgs84().shift(alone);
  std::vector<LonLat> positions = {{140.88, 38.25}, {140.88, 95.0}, {140.89, 38.26}, {1, 2777}};
  TokyoToWgs84().shift(positions);
  EXPECT_EQ(positions[0].lon, alone[0].lon);
  EXPECT_EQ(positions[0].lat, alone[0].lat);
  EXPECT_EQ(positions[1].lon, 140.88);
  EXPECT_EQ(positions[1].lat, 95.0);
  EXPECT_EQ(positions[2].lon, alone[1].lon);
  EXPECT_EQ(positions[2].lat, alone[1].lat);
  EXPECT_EQ(positions[3].lat, 2777);
}

// Many positions are shifted in slices on several threads: every one to the same bits as when
// it is shifted alone, those beyond the poles left as they were wherever they fall.
TEST(TokyoToWgs84, ShiftsManyPositionsToTheBitsOfEachAlone) {
  std::vector<LonLat> positions;
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state % 1000000007u) / 1000000007.0;
  };
  for (size_t i = 0; i < 400000; ++i) {
    positions.push_back({122.5 + 32 * next(), 20 + 26 * next()});
    // Runs of positions beyond the poles, some across the slices' bounds.
    if (i % 65536 < 3 || i % 99991 == 0) positions.back().lat = 95;
  }
  std::vector<LonLat> together = positions;
  TokyoToWgs84 shift;
  shift.shift(together);
  size_t differing = 0;
  for (size_t i = 0; i < positions.size(); ++i) {
    LonLat alone = positions[i];
    shift.shift(std::span<LonLat>(&alone, 1));
    if (std::memcmp(&alone, &together[i], sizeof alone) != 0) ++differing;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(together[65536].lat, 95);
  EXPECT_NE(together[65539].lat, positions[65539].lat);
}

TEST(MoveToOutputCrs, DeclaresTheDatumOfEachChoice) {
  struct Case {
    Datum datum;
    CrsChoice choice;
    int epsg;
    std::string operation;
    bool moved;
  };
  const std::vector<Case> cases = {
      {Datum::tokyo, CrsChoice::wgs84, 4326, "EPSG:15484", true},
      {Datum::tokyo, CrsChoice::native, 4301, "", false},
      {Datum::wgs84, CrsChoice::wgs84, 4326, "", false},
      {Datum::wgs84, CrsChoice::native, 4326, "", false},
  };
  for (size_t row = 0; row < cases.size(); ++row) {
    const Case& c = cases[row];
    NetworkFeatures features;
    features.datum = c.datum;
    features.stations.push_back({1, "a", true, {140.88, 38.25}});
    features.links.push_back({1, 2, 1, appendPoints(features, Polyline{{140.88, 38.25}})});
    OutputCrs crs = moveToOutputCrs(features, c.choice);
    EXPECT_EQ(crs.epsg, c.epsg) << "row " << row;
    EXPECT_EQ(crs.operation, c.operation) << "row " << row;
    EXPECT_EQ(features.stations[0].position.lon != 140.88, c.moved) << "row " << row;
    EXPECT_EQ(features.points[0].lat != 38.25, c.moved) << "row " << row;
  }
}

}  // namespace
}  // namespace railconv::gis_test
