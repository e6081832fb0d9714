// Every format the export is meant for, written from one small network and read back with
// ogr2ogr: the features, their fields and their coordinates as the network has them.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/gis/export_helpers.h"
#include "tests/gis/tool_run.h"
#include "tests/support/hand_built_features.h"

namespace railconv::gis_test {
namespace {

// "POINT (x y)" or "LINESTRING (x y,x y)" ... to the numbers in order.
std::vector<double> wktNumbers(const std::string& wkt) {
  std::vector<double> numbers;
  std::string text = wkt;
  for (char& c : text) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' ||
          c == '+')) {
      c = ' ';
    }
  }
  std::istringstream in(text);
  double value;
  while (in >> value) numbers.push_back(value);
  return numbers;
}

// The WGS84 positions of the sample stations as cs2cs gives them (latitude first in and out).
std::vector<LonLat> cs2csWgs84(const std::vector<LonLat>& tokyo) {
  std::string input;
  for (const LonLat& p : tokyo) {
    char row[80];
    std::snprintf(row, sizeof row, "%.12f %.12f\n", p.lat, p.lon);
    input += row;
  }
  ToolResult result = runTool({"cs2cs", "-d", "12", "EPSG:4301", "EPSG:4326"}, input);
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<LonLat> shifted;
  std::istringstream rows(result.out);
  double lat, lon, height;
  while (rows >> lat >> lon >> height) shifted.push_back({lon, lat});
  return shifted;
}

struct FormatCase {
  std::string format;
  std::string nameField;        // the name of `name` as the driver reads it back
  bool allLayers;               // GPX holds only stations and routes
  bool holdsNoGeometry = true;  // FlatGeobuf leaves out features without positions
  double tolerance = 5e-8;      // text formats round to 7 decimals, about 1 cm
  std::string inLedgerField = "in_ledger";
};

class FormatRoundTrip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRoundTrip, LayersFieldsAndPositionsReadBack) {
  const FormatCase& c = GetParam();
  ScratchFolder folder;
  std::filesystem::path output = folder / "net";
  NetworkFeatures features = sampleFeatures();
  ExportSummary summary = exportAs(features, c.format, output);
  EXPECT_EQ(summary.crs.epsg, 4326);
  EXPECT_EQ(summary.crs.operation, "EPSG:15484");
  // Nothing beside OUTPUT but GeoJSON's QGIS style (the formats of a folder hold theirs in it).
  std::vector<std::string> beside{"net"};
  if (c.format == "GeoJSON") beside.push_back("net.qml");
  EXPECT_EQ(folder.names(), beside);

  LayerPlace stationsPlace = layerPlace(c.format, output, "stations");
  LayerRows stations = readPlace(stationsPlace);
  ASSERT_EQ(stations.rows.size(), 3u);
  EXPECT_EQ(stations.rows[0][c.nameField], kSendaiUtf8);
  EXPECT_EQ(stations.rows[1][c.nameField], "Kita");
  EXPECT_EQ(stations.rows[2][c.nameField], "0000001003\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85");

  std::vector<LonLat> tokyo;
  for (const StationFeature& station : features.stations) tokyo.push_back(station.position);
  std::vector<LonLat> expected = cs2csWgs84(tokyo);
  ASSERT_EQ(expected.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    std::vector<double> xy = wktNumbers(stations.rows[i]["WKT"]);
    ASSERT_GE(xy.size(), 2u) << "station " << i << ": " << stations.rows[i]["WKT"];
    EXPECT_NEAR(xy[0], expected[i].lon, c.tolerance) << "station " << i;
    EXPECT_NEAR(xy[1], expected[i].lat, c.tolerance) << "station " << i;
  }

  LayerPlace routesPlace = layerPlace(c.format, output, "routes");
  LayerRows routes = readPlace(routesPlace);
  ASSERT_EQ(routes.rows.size(), c.holdsNoGeometry ? 2u : 1u);
  EXPECT_EQ(routes.rows[0][c.nameField], kSenzanUtf8);
  EXPECT_EQ(routes.rows[0][c.inLedgerField], "1") << "a route of the ledger";
  if (c.holdsNoGeometry) {
    EXPECT_EQ(routes.rows[1][c.inLedgerField], "0") << "an unnamed route";
  }
  // Three parts of 3, 2 and 1 points: the part of one point draws no line and is left out, in
  // every format; 5 positions, 10 numbers.
  EXPECT_EQ(wktNumbers(routes.rows[0]["WKT"]).size(), 10u) << routes.rows[0]["WKT"];

  if (!c.allLayers) return;
  LayerPlace linesPlace = layerPlace(c.format, output, "lines");
  // A line and a link of one point each draw no line: FlatGeobuf leaves them out too.
  EXPECT_EQ(readPlace(linesPlace).rows.size(), c.holdsNoGeometry ? 3u : 1u);
  if (!c.holdsNoGeometry) {
    EXPECT_EQ(summaryLine(summary, "net"),
              "stations 3, routes 1 (1 without positions left out), lines 1 (2 without "
              "positions left out), links 2 (2 without positions left out) -> net "
              "(FlatGeobuf, EPSG:4326 from EPSG:4301 by EPSG:15484)\n");
  }
  LayerPlace linksPlace = layerPlace(c.format, output, "links");
  LayerRows links = readPlace(linksPlace);
  ASSERT_EQ(links.rows.size(), c.holdsNoGeometry ? 4u : 2u);
  EXPECT_EQ(wktNumbers(links.rows[0]["WKT"]).size(), 6u) << links.rows[0]["WKT"];
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatRoundTrip,
    ::testing::Values(FormatCase{"GPKG", "name", true, true, 1e-9},
                      FormatCase{"GeoJSON", "name", true}, FormatCase{"GeoJSONSeq", "name", true},
                      FormatCase{"KML", "Name", true}, FormatCase{"LIBKML", "Name", true},
                      FormatCase{"GPX", "name", false, true, 5e-8, "ogr_in_ledger"},
                      FormatCase{"ESRI Shapefile", "name", true, true, 1e-9},
                      FormatCase{"FlatGeobuf", "name", true, false, 1e-9},
                      FormatCase{"CSV", "name", true}),
    [](const auto& info) {
      std::string name = info.param.format;
      std::erase(name, ' ');
      return name;
    });

}  // namespace
}  // namespace railconv::gis_test
