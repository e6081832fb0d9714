// Lighter lines: a network of curved, noisy links exported with and without --simplify and
// read back with OGR, measured on a plane rectangular system of Japan (not the UTM zone the
// simplification works on), so the distance is judged independently of how it was kept.
#include "gis/network_simplify.h"

#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <map>

#include "tests/gis/export_helpers.h"
#include "tests/support/hand_built_features.h"

namespace railconv::gis_test {
namespace {

namespace fs = std::filesystem;

// JGD2011 / Japan Plane Rectangular CS X, the system of Miyagi: metres near Sendai.
constexpr int kSendaiPlaneEpsg = 6678;

// A curve of `count` points about 10 m apart, wobbling by up to 3 m, from `start` towards the
// north-east: what a digitised railway looks like to a simplification.
Polyline noisyCurve(LonLat start, int count, double bend) {
  Polyline line;
  const double metreLat = 1.0 / 111000.0;
  const double metreLon = metreLat / std::cos(start.lat * M_PI / 180);
  for (int i = 0; i < count; ++i) {
    const double along = 10.0 * i;
    const double wobble = 3.0 * std::sin(i * 1.7) * std::cos(i * 0.3);
    const double across = bend * along * along / 2000.0 + wobble;
    line.push_back({start.lon + (along * 0.8 - across * 0.6) * metreLon,
                    start.lat + (along * 0.6 + across * 0.8) * metreLat});
  }
  return line;
}

// Three links end to end, a route and a line over them, a link of one spot and one station.
NetworkFeatures curvedNetwork() {
  NetworkFeatures features;
  features.datum = Datum::wgs84;
  Polyline first = noisyCurve({140.88, 38.26}, 300, 0.5);
  Polyline second = noisyCurve(first.back(), 150, -1.0);
  Polyline third = noisyCurve(second.back(), 80, 3.0);
  PointRange a = appendPoints(features, first);
  PointRange b = appendPoints(features, second);
  PointRange c = appendPoints(features, third);
  PointRange spot = appendPoints(features, Polyline{first.front(), first.front()});
  features.links = {{1, 2, 300, a}, {2, 3, 150, b}, {3, 4, 80, c}, {4, 4, 2, spot}};
  features.stations = {{1001, kSendai, true, first.front()}};
  features.routes = {
      {21000100, 3, kSenzan, std::string("21") + kSenzan + ".trk", true, 1, 4, {a, b, c, spot}}};
  features.lines = {{21000100, 21000100, 2, {b, c}, kSenzan, 3}};
  return features;
}

ExportSummary exportGeoJson(const NetworkFeatures& features, const fs::path& output,
                            double metres) {
  FormatCatalog catalog({});
  ExportRequest request{*catalog.byName("GeoJSON"),
                        CrsChoice::wgs84,
                        OutputTarget{output, false, false, {}, {}},
                        {},
                        false,
                        metres};
  SilentProgress progress;
  return exportNetwork(features, request, progress);
}

using Geometries = std::map<std::string, std::unique_ptr<OGRGeometry>>;

// Every line feature of the export on the plane system, by its layer and its order there.
Geometries planeGeometries(const fs::path& file) {
  GDALAllRegister();
  GDALDatasetUniquePtr data(GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR));
  if (!data) {
    ADD_FAILURE() << "cannot open " << file;
    return {};
  }
  OGRSpatialReference plane;
  plane.importFromEPSG(kSendaiPlaneEpsg);
  plane.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  Geometries geometries;
  std::map<std::string, int> seen;
  for (auto& feature : *data->GetLayer(0)) {
    const std::string layer = feature->GetFieldAsString("layer");
    std::unique_ptr<OGRGeometry> geometry(feature->StealGeometry());
    if (layer == "stations") {
      geometries["stations"] = std::move(geometry);
      continue;
    }
    if (geometry && !geometry->IsEmpty()) {
      EXPECT_EQ(geometry->transformTo(&plane), OGRERR_NONE);
    }
    geometries[layer + " " + std::to_string(seen[layer]++)] = std::move(geometry);
  }
  return geometries;
}

int pointCount(const OGRGeometry& geometry) {
  if (wkbFlatten(geometry.getGeometryType()) == wkbLineString) {
    return geometry.toLineString()->getNumPoints();
  }
  int points = 0;
  for (const OGRGeometry* part : *geometry.toMultiLineString()) points += pointCount(*part);
  return points;
}

// The greatest distance from a point of `from` (its vertices and points every metre along it)
// to `to`: both ways, a Hausdorff distance.
double farthest(const OGRGeometry& from, const OGRGeometry& to) {
  std::unique_ptr<OGRGeometry> dense(from.clone());
  dense->segmentize(1.0);
  double most = 0;
  auto measure = [&](const OGRLineString& line) {
    for (const OGRPoint& point : line) most = std::max(most, point.Distance(&to));
  };
  if (wkbFlatten(dense->getGeometryType()) == wkbLineString) {
    measure(*dense->toLineString());
  } else {
    for (const OGRLineString* part : *dense->toMultiLineString()) measure(*part);
  }
  return most;
}

TEST(Simplify, EveryLineStaysValidAndWithinTheDistance) {
  ScratchFolder folder;
  const NetworkFeatures features = curvedNetwork();
  exportGeoJson(features, folder / "whole.geojson", 0);
  Geometries whole = planeGeometries(folder / "whole.geojson");
  const std::vector<std::pair<double, std::string>> distances = {
      {0.5, "0.5"}, {2, "2"}, {10, "10"}, {50, "50"}};
  for (const auto& [metres, shown] : distances) {
    SCOPED_TRACE(metres);
    const fs::path output = folder / ("simple" + std::to_string(int(metres * 10)) + ".geojson");
    ExportSummary summary = exportGeoJson(features, output, metres);
    Geometries simple = planeGeometries(output);
    ASSERT_EQ(simple.size(), whole.size());
    int64_t pointsBefore = 0;
    int64_t pointsAfter = 0;
    for (const auto& [name, geometry] : whole) {
      SCOPED_TRACE(name);
      if (!geometry || geometry->IsEmpty()) {  // the spot's link draws no line
        EXPECT_TRUE(!simple.at(name) || simple.at(name)->IsEmpty());
        continue;
      }
      const OGRGeometry& kept = *simple.at(name);
      if (name == "stations") {
        EXPECT_TRUE(kept.Equals(geometry.get()));
        continue;
      }
      pointsBefore += pointCount(*geometry);
      pointsAfter += pointCount(kept);
      EXPECT_TRUE(kept.IsValid());
      EXPECT_LE(pointCount(kept), pointCount(*geometry));
      // The plane system and the UTM zone differ in scale by some 0.03 % here.
      EXPECT_LE(farthest(*geometry, kept), metres * 1.001);
      EXPECT_LE(farthest(kept, *geometry), metres * 1.001);
    }
    // The summary counts what the layers hold as written.
    EXPECT_EQ(summary.simplified.before, pointsBefore);
    EXPECT_EQ(summary.simplified.after, pointsAfter);
    EXPECT_LT(pointsAfter, pointsBefore);
    EXPECT_NE(summaryLine(summary, "net.geojson")
                  .find(")\npoints " + std::to_string(pointsBefore) + " -> " +
                        std::to_string(pointsAfter) + ", simplified within " + shown + " m\n"),
              std::string::npos);
  }
}

// The route's parts and the lines are the links' lines: one simplification for all, and the
// links still meet end to end.
TEST(Simplify, LayersKeepDrawingTheSameLinesAndLinksMeet) {
  NetworkFeatures features = curvedNetwork();
  const std::vector<LonLat> ends = {features.points[0], features.points[299], features.points[300],
                                    features.points[449]};
  SimplifiedPoints counts = simplifyNetwork(features, kWgs84Epsg, 10, WriteOptions{});
  EXPECT_EQ(counts.before, 2 * (300 + 150 + 80) + 150 + 80);
  const std::vector<LinkFeature>& links = features.links;
  const RouteFeature& route = features.routes[0];
  for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(route.parts[i], links[i].line);
  EXPECT_EQ(features.lines[0].parts, (std::vector<PointRange>{links[1].line, links[2].line}));
  auto same = [](LonLat a, LonLat b) { return a.lon == b.lon && a.lat == b.lat; };
  EXPECT_TRUE(same(features.positions(links[0].line).front(), ends[0]));
  EXPECT_TRUE(same(features.positions(links[0].line).back(), ends[1]));
  EXPECT_TRUE(same(features.positions(links[1].line).front(), ends[2]));
  EXPECT_TRUE(same(features.positions(links[1].line).back(), ends[3]));
  EXPECT_EQ(links[3].line.count, 2u);  // a line of one spot stays as it is
  // Counted for the chosen layers only.
  NetworkFeatures again = curvedNetwork();
  SimplifiedPoints routesOnly =
      simplifyNetwork(again, kWgs84Epsg, 10, WriteOptions{{NetworkLayer::routes}});
  EXPECT_EQ(routesOnly.before, 300 + 150 + 80);
  EXPECT_EQ(routesOnly.after * 2 + links[1].line.count + links[2].line.count, counts.after);
}

}  // namespace
}  // namespace railconv::gis_test
