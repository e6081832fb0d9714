// railconv-export run as the real program on small railway data files in fresh folders, and
// compared with what railconv itself writes for the same file: the same stations in the same
// order, one route per track file with its segments, every segment's points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "features/network_features.h"
#include "input/record_layout.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"
#include "tests/export/export_inputs.h"
#include "tests/export/railconv_outputs.h"
#include "tests/gis/tool_run.h"
#include "textio/shift_jis_utf8.h"

namespace railconv::export_test {
namespace {

namespace fs = std::filesystem;
using gis_test::fieldTypes;
using gis_test::LayerRows;
using gis_test::readFileBytes;
using gis_test::readLayer;
using gis_test::runTool;
using gis_test::ScratchFolder;
using gis_test::ToolResult;

// The argument list is taken by value, so putting the program's path in front changes only this
// copy. The program runs with the folder as its working directory, which is why the tests can name
// files plainly, as "sample.txt"; the empty string is its standard input.
ToolResult runExport(const fs::path& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), RAILCONV_EXPORT_BINARY);
  return runTool(arguments, "", folder);
}

// railconv's labels are Shift_JIS bytes while the attributes read back from a layer are UTF-8, so
// a label is converted here before the two are compared.
std::string utf8(const std::string& shiftJis) {
  return Utf8Text(TextRule::console).utf8Of(shiftJis);
}

// Binary mode writes the bytes as given, line ends included. The stream is a temporary destroyed
// at the end of the statement, so the file is closed and complete before a program is started on
// it.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// "MULTILINESTRING ((x y,x y),(x y))" or "POINT (x y)": the parts, each its positions.
std::vector<std::vector<LonLat>> wktParts(const std::string& wkt) {
  std::vector<std::vector<LonLat>> parts;
  size_t open = wkt.find('(');
  // Text without a bracket, such as the empty WKT of a feature that has no geometry, gives no
  // parts, so the first part may be read only when there is a position.
  if (open == std::string::npos) return parts;
  std::string body = wkt.substr(open);
  size_t at = 0;
  // Each round jumps to the next digit or minus sign, which skips brackets, commas and blanks
  // alike. With "((1 2,3 4),(5 6))" the first round starts at the 1 and reads "1 2,3 4", the
  // second starts at the 5 and reads "5 6", giving one part of two points and one of a single
  // point.
  while ((at = body.find_first_of("0123456789-", at)) != std::string::npos) {
    size_t end = body.find(')', at);
    std::istringstream positions(body.substr(at, end - at));
    std::vector<LonLat> part;
    std::string pair;
    while (std::getline(positions, pair, ',')) {
      LonLat p;
      // WKT writes x before y, so the longitude is read first; whatever follows the second number,
      // such as a height, is ignored.
      std::istringstream(pair) >> p.lon >> p.lat;
      part.push_back(p);
    }
    parts.push_back(part);
    // Going on from the closing bracket keeps the next search out of the part just read. If no
    // bracket closed the part, end is npos, the next search finds nothing and the loop ends.
    at = end;
  }
  return parts;
}

// Gives a coordinate the form it has in the track files, so the two can be compared as text,
// leading blanks included. fixed(38.25, 10) gives "38.2500000", exactly 10 wide, and fixed(8.5,
// 10) gives " 8.5000000" with one blank in front.
std::string fixed(double value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.7f", width, value);
  return text;
}

// Reads the number in the five columns after the label: "LINK DATA:   14" gives 14, as stoll skips
// the leading blanks. A missing label gives -1, which no row count can equal, so the comparison
// fails instead of passing on nothing.
int64_t countOfRow(const std::string& console, const std::string& label) {
  size_t at = console.find(label);
  return at == std::string::npos ? -1 : std::stoll(console.substr(at + label.size(), 5));
}

class ExportAgainstRailconv : public ::testing::TestWithParam<InputCase> {};

TEST_P(ExportAgainstRailconv, SameStationsRoutesSegmentsAndPoints) {
  const InputCase& c = GetParam();
  ScratchFolder folder;
  fs::path input = folder / c.fileName;
  makeInput(c, input, "7");
  // The bytes are kept before either program runs, so the comparison after both have finished
  // shows that neither changed its input.
  std::string inputBytes = readFileBytes(input);
  // --crs native leaves the positions in the file's own datum. After a shift to WGS84 they would
  // no longer be railconv's numbers and could not be compared exactly.
  ToolResult exported = runExport(folder.path(), {"--crs", "native", c.fileName, "native.gpkg"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  RailconvOutputs railconv = runRailconv(folder.path(), c.fileName);
  ASSERT_EQ(railconv.status, 0) << railconv.errors;
  EXPECT_EQ(readFileBytes(input), inputBytes);

  // Stations: those of station.pot, in order, with their labels and exact positions.
  LayerRows stations = readLayer(folder / "native.gpkg", "stations");
  // This stops the test on a mismatch, since the loop below reads both lists by the same index.
  ASSERT_EQ(stations.rows.size(), railconv.stations.size());
  for (size_t i = 0; i < stations.rows.size(); ++i) {
    EXPECT_EQ(stations.rows[i]["name"], utf8(railconv.stations[i].label)) << "station " << i;
    std::vector<std::vector<LonLat>> at = wktParts(stations.rows[i]["WKT"]);
    // Without this stop, a station that has no position would make the next lines read from an
    // empty list.
    ASSERT_EQ(at.size(), 1u);
    // railconv's positions are whole tenths of an arc second, 36000 to a degree: 38.25 degrees is
    // 1377000. Rounding takes off the small error of the decimal degrees, so the check can ask for
    // equality and not just nearness.
    EXPECT_EQ(std::lround(at[0][0].lat * 36000), railconv.stations[i].latTenths) << "station " << i;
    EXPECT_EQ(std::lround(at[0][0].lon * 36000), railconv.stations[i].lonTenths) << "station " << i;
  }

  // Routes: one per track file, with its segment count and the points of every segment.
  LayerRows routes = readLayer(folder / "native.gpkg", "routes");
  ASSERT_EQ(routes.rows.size(), railconv.tracks.size());
  int64_t lines = 0;
  // There are as many routes as track files, each route must name a known file, and no file may be
  // named twice: together these make the match one to one.
  std::set<std::string> seen;
  for (auto& route : routes.rows) {
    std::string file = route["track_file"];
    // This has to come before the look-up by [] below, which would add an empty entry for an
    // unknown name and then compare against that.
    ASSERT_TRUE(railconv.tracks.contains(file)) << "no track file " << file;
    EXPECT_TRUE(seen.insert(file).second) << route["track_file"];
    const std::vector<TrackSegment>& segments = railconv.tracks[file];
    // The attribute counts all segments of the track file, those of one spot included, so it can
    // be larger than the number of parts in the geometry.
    EXPECT_EQ(std::stoll(route["segments"]), static_cast<int64_t>(segments.size()))
        << route["track_file"];
    lines += std::stoll(route["lines"]);
    // A segment draws a part when it has two distinct points; one of one spot draws none.
    std::vector<TrackSegment> withPoints;
    for (const TrackSegment& segment : segments) {
      // For an empty segment any_of is false without calling the lambda, so front() is not read
      // and the segment is left out. Each point is compared with the first one: A, A, B draws a
      // line, A, A, A does not.
      bool drawsALine = std::any_of(segment.begin(), segment.end(), [&](const TrackPoint& p) {
        return p.lat != segment.front().lat || p.lon != segment.front().lon;
      });
      if (drawsALine) withPoints.push_back(segment);
    }
    std::vector<std::vector<LonLat>> parts = wktParts(route["WKT"]);
    // Leaving out the undrawn segments keeps the order of the others, so part s belongs to
    // withPoints[s]. The counts of parts and of points must agree before the loops index both
    // sides.
    ASSERT_EQ(parts.size(), withPoints.size()) << route["track_file"];
    for (size_t s = 0; s < parts.size(); ++s) {
      ASSERT_EQ(parts[s].size(), withPoints[s].size()) << route["track_file"] << " part " << s;
      for (size_t p = 0; p < parts[s].size(); ++p) {
        EXPECT_EQ(fixed(parts[s][p].lat, 10), withPoints[s][p].lat)
            << route["track_file"] << " part " << s << " point " << p;
        // The track files carry the longitude in single precision.
        EXPECT_EQ(fixed(static_cast<float>(parts[s][p].lon), 11), withPoints[s][p].lon)
            << route["track_file"] << " part " << s << " point " << p;
      }
    }
  }
  // The routes' own line counts must add up to the rows of the lines layer, so a line lost from
  // one side or counted twice shows here.
  EXPECT_EQ(static_cast<int64_t>(readLayer(folder / "native.gpkg", "lines").rows.size()), lines);
  // For the links only the number is compared, and it comes from the totals railconv prints on its
  // console.
  EXPECT_EQ(static_cast<int64_t>(readLayer(folder / "native.gpkg", "links").rows.size()),
            countOfRow(railconv.console, "LINK DATA:"));
}

// The case's name becomes the last part of the test's name, so GoogleTest needs it to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, ExportAgainstRailconv, fourInputs(),
                         [](const auto& info) { return info.param.name; });

// The expected positions come from PROJ's cs2cs, fed with the stations railconv reads from the
// same file, so the datum shift is judged by a second program and not by numbers fixed in the
// test.
TEST(ExportProgram, ShiftsToWgs84AsCs2csDoes) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult exported = runExport(folder.path(), {"sample.txt", "sample.geojson"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out,
            "stations 13, routes 5, lines 6, links 14 -> sample.geojson (GeoJSON, EPSG:4326 "
            "from EPSG:4301 by EPSG:15484)\n");
  RailconvOutputs railconv = runRailconv(folder.path(), "sample.txt");
  std::string input;
  // cs2cs takes EPSG:4301 in the axis order of its definition, so the latitude is written first.
  // One row a station, in order, lets the answer be read back in step with the stations.
  for (const PotStation& station : railconv.stations) {
    char row[64];
    std::snprintf(row, sizeof row, "%.12f %.12f\n", station.latTenths / 36000.0,
                  station.lonTenths / 36000.0);
    input += row;
  }
  // -d 12 asks for 12 decimals in the answer, so that its own rounding is of no account beside the
  // 5e-8 allowed below.
  ToolResult cs2cs = runTool({"cs2cs", "-d", "12", "EPSG:4301", "EPSG:4326"}, input);
  ASSERT_EQ(cs2cs.status, 0) << cs2cs.err;
  std::istringstream shifted(cs2cs.out);
  // One GeoJSON file, its positions rounded to 7 decimals (half of 1e-7 off at most).
  LayerRows stations = readLayer(folder / "sample.geojson", "sample", "layer = 'stations'");
  // In the GeoJSON file the features of all layers share one layer named after the file, which is
  // why the stations were picked by their layer attribute. Their number is checked before they are
  // matched by index.
  ASSERT_EQ(stations.rows.size(), railconv.stations.size());
  for (size_t i = 0; i < stations.rows.size(); ++i) {
    double lat, lon, height;
    // cs2cs answers with three numbers a row. The height is not compared but has to be read, or it
    // would be taken for the next station's latitude.
    ASSERT_TRUE(shifted >> lat >> lon >> height);
    std::vector<std::vector<LonLat>> at = wktParts(stations.rows[i]["WKT"]);
    EXPECT_NEAR(at[0][0].lon, lon, 5e-8) << "station " << i;
    EXPECT_NEAR(at[0][0].lat, lat, 5e-8) << "station " << i;
  }
}

// GeoJSON as web maps and geojson.io take it: one RFC 7946 file of the chosen layers, judged
// by Python's own JSON reader.
TEST(ExportProgram, GeoJsonIsOneRfc7946FileOfTheChosenLayers) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  // positions() goes down through the nested arrays until the first element is a float, so it
  // serves points and lines alike. Decimals are counted in Python's shortest form of a number:
  // 140.8844 has 4. A failed assert ends Python with a non-zero status and its text on standard
  // error, which the test then shows.
  const std::string check =
      "import json, re, sys\n"
      "data = json.load(open(sys.argv[1]))\n"
      "decimals = int(sys.argv[2])\n"
      "assert 'crs' not in data, 'a crs member'\n"
      "west, south, east, north = data['bbox']\n"
      "layers = {}\n"
      "def positions(c):\n"
      "    return [c] if isinstance(c[0], float) else [p for x in c for p in positions(x)]\n"
      "for f in data['features']:\n"
      "    layers[f['properties']['layer']] = layers.get(f['properties']['layer'], 0) + 1\n"
      "    if f['geometry'] is None: continue\n"
      "    for lon, lat in positions(f['geometry']['coordinates']):\n"
      "        assert west <= lon <= east and south <= lat <= north, (lon, lat)\n"
      "        for v in (lon, lat):\n"
      "            assert len(repr(v).split('.')[1]) <= decimals, v\n"
      "print(sorted(layers.items()))\n";
  struct Case {
    std::vector<std::string> options;
    std::string decimals;
    std::string layers;
    std::string summary;
  };
  // "routes,stations" is expected back as "stations 13, routes 5": the summary keeps the order of
  // the layers, not the order of the option. Python's list is sorted by name, so its order says
  // nothing about the file.
  const std::vector<Case> cases = {
      {{},
       "7",
       "[('lines', 6), ('links', 14), ('routes', 5), ('stations', 13)]",
       "stations 13, routes 5, lines 6, links 14 -> web.geojson"},
      {{"--layers", "routes"}, "7", "[('routes', 5)]", "routes 5 -> web.geojson"},
      {{"--layers", "routes,stations", "--precision", "4"},
       "4",
       "[('routes', 5), ('stations', 13)]",
       "stations 13, routes 5 -> web.geojson"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    // The cases all write web.geojson, so the later ones need --overwrite; the first shows that
    // the option is also accepted when there is nothing to replace.
    arguments.insert(arguments.end(), {"--overwrite", "sample.txt", "web.geojson"});
    ToolResult exported = runExport(folder.path(), arguments);
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The comparison stops after the format's name, so this test does not depend on how the
    // coordinate system is worded.
    EXPECT_TRUE(exported.out.starts_with(c.summary + " (GeoJSON")) << exported.out;
    ASSERT_TRUE(fs::is_regular_file(folder / "web.geojson")) << "one file, not a folder";
    ToolResult read =
        runTool({"python3", "-c", check, (folder / "web.geojson").string(), c.decimals});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, c.layers + "\n");
  }
}

// A format of one file a layer writes the file itself when one layer is chosen, a folder of
// files when more are; a Shapefile, being several files, is always a folder.
TEST(ExportProgram, OneLayerChosenIsOneFile) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  struct Case {
    // OUTPUT must be the last argument, since the loop takes it with back() to find what was
    // written.
    std::vector<std::string> arguments;
    std::string summary;
    std::vector<std::string> folderFiles;  // empty: OUTPUT is a file
  };
  // The names in folderFiles must be given in sorted order, as the loop sorts what it finds before
  // comparing.
  const std::vector<Case> cases = {
      {{"--layers", "routes", "sample.txt", "routes.fgb"},
       "routes 5 -> routes.fgb (FlatGeobuf",
       {}},
      {{"--layers", "stations", "sample.txt", "stations.csv"},
       "stations 13 -> stations.csv (CSV",
       {}},
      {{"--layers", "stations,routes", "sample.txt", "two.csv"},
       "stations 13, routes 5 -> two.csv (CSV",
       {"routes.csv", "routes.csvt", "routes.prj", "stations.csv", "stations.csvt",
        "stations.prj"}},
      // Without the layer file's extension, a folder of that one layer.
      {{"--layers", "routes", "-f", "ESRI Shapefile", "sample.txt", "shapes"},
       "routes 5 -> shapes (ESRI Shapefile",
       {"routes.cpg", "routes.dbf", "routes.prj", "routes.qml", "routes.shp", "routes.shx"}},
      // With it, the file set beside OUTPUT.
      {{"--layers", "routes", "sample.txt", "lines.shp"},
       "routes 5 -> lines.shp (ESRI Shapefile",
       {}},
      // A map draws only the chosen layers.
      {{"--layers", "routes", "sample.txt", "routes.svg"}, "routes 5 -> routes.svg (SVG", {}},
      {{"--layers", "stations", "sample.txt", "stations.gpx"},
       "waypoints 13 -> stations.gpx (GPX",
       {}},
  };
  // The cases share one folder and none gives --overwrite, so each needs an OUTPUT of its own.
  // routes.fgb, lines.shp and stations.csv are read again after the loop and must keep those
  // names.
  for (const Case& c : cases) {
    ToolResult exported = runExport(folder.path(), c.arguments);
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(exported.out.starts_with(c.summary)) << exported.out;
    fs::path output = folder / c.arguments.back();
    if (c.folderFiles.empty()) {
      EXPECT_TRUE(fs::is_regular_file(output)) << output;
      continue;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(output)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory_iterator gives its entries in no defined order, so they are sorted to make the
    // comparison repeatable.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.folderFiles) << output;
  }
  EXPECT_EQ(readLayer(folder / "routes.fgb", "routes").rows.size(), 5u);
  // A Shapefile's layer takes its name from the file, so "lines" here holds the 5 routes; the
  // sample's own lines layer would have 6 rows.
  EXPECT_EQ(readLayer(folder / "lines.shp", "lines").rows.size(), 5u) << "the routes, named lines";
  for (const char* part : {"lines.shx", "lines.dbf", "lines.prj", "lines.cpg", "lines.qml"}) {
    EXPECT_TRUE(fs::is_regular_file(folder / part)) << part;
  }
  // An existing file of the set is as OUTPUT is: refused without --overwrite, and then replaced.
  fs::remove(folder / "lines.shp");
  // lines.shp itself has just been removed, so only the other files of the set can cause the
  // refusal. The message has to name the one in the way, lines.shx, and lines.shp must not come
  // back.
  ToolResult refused = runExport(folder.path(), {"--layers", "routes", "sample.txt", "lines.shp"});
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.err, "railconv-export: " + (folder / "lines.shp").string() +
                             ": lines.shx beside it exists; give --overwrite to replace it\n");
  EXPECT_FALSE(fs::exists(folder / "lines.shp"));
  // One --overwrite covers the whole set: the files left from the earlier run are replaced along
  // with the missing lines.shp.
  ToolResult replaced =
      runExport(folder.path(), {"--overwrite", "--layers", "routes", "sample.txt", "lines.shp"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(readLayer(folder / "lines.shp", "lines").rows.size(), 5u);
  EXPECT_EQ(readLayer(folder / "stations.csv", "stations").rows.size(), 13u);
}

// The styles that travel with the data, as the files hold them: the GeoPackage's
// layer_styles, KML's shared styles and named placemarks, GPX's track type and description.
TEST(ExportProgram, StylesTravelWithTheData) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  for (const char* output : {"sample.gpkg", "sample.kml", "sample.gpx"}) {
    ToolResult exported = runExport(folder.path(), {"sample.txt", output});
    ASSERT_EQ(exported.status, 0) << exported.err;
  }
  // layer_styles is a plain table of the GeoPackage, so readLayer can read it like a layer. Its
  // rows are kept as the reference for the .qml files checked further down.
  LayerRows styles = readLayer(folder / "sample.gpkg", "layer_styles");
  ASSERT_EQ(styles.rows.size(), 4u);
  for (auto& row : styles.rows) {
    EXPECT_EQ(row["useAsDefault"], "1") << row["f_table_name"];
    EXPECT_NE(row["styleQML"].find("<renderer-v2 "), std::string::npos) << row["f_table_name"];
    EXPECT_NE(row["styleSLD"].find("<StyledLayerDescriptor "), std::string::npos);
  }
  // The order of the rows matters to this test: row 1 is taken as the style of the routes here,
  // and row 0 as that of the stations below.
  EXPECT_EQ(styles.rows[1]["f_table_name"], "routes");
  EXPECT_NE(styles.rows[1]["styleQML"].find("type=\"categorizedSymbol\""), std::string::npos);

  // The same style beside every file of a format without a place for it, as QGIS looks for
  // it: the file's name with .qml. GeoJSON's one file gets one style for all its layers.
  for (const char* format : {"ESRI Shapefile", "FlatGeobuf"}) {
    ToolResult exported = runExport(folder.path(), {"-f", format, "sample.txt", "layers"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The file must equal the table's text byte for byte: layers/routes.qml is compared with the
    // styleQML of the row whose f_table_name is routes.
    for (auto& row : styles.rows) {
      EXPECT_EQ(readFileBytes(folder / "layers" / (row["f_table_name"] + ".qml")), row["styleQML"])
          << format << " " << row["f_table_name"];
    }
    // The next format writes to the same name, and an OUTPUT that exists would be refused without
    // --overwrite.
    fs::remove_all(folder / "layers");
  }
  ToolResult one = runExport(folder.path(), {"--layers", "stations", "sample.txt", "one.fgb"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(readFileBytes(folder / "one.qml"), styles.rows[0]["styleQML"]);
  ToolResult web = runExport(folder.path(), {"sample.txt", "web.geojson"});
  ASSERT_EQ(web.status, 0) << web.err;
  std::string webStyle = readFileBytes(folder / "web.qml");
  // One style has to serve stations, routes, lines and links in a single layer, so both its
  // drawing and its labels are expected to work by rules.
  EXPECT_NE(webStyle.find("type=\"RuleRenderer\""), std::string::npos) << webStyle;
  EXPECT_NE(webStyle.find("<labeling type=\"rule-based\">"), std::string::npos) << webStyle;
  // A GeoJSON file named as a style is the data, with no style beside it.
  ToolResult named = runExport(folder.path(), {"-f", "GeoJSON", "sample.txt", "named.qml"});
  EXPECT_EQ(named.status, 0) << named.err;
  // 13 stations, 5 routes, 6 lines and 14 links make 38 features. The style's usual name, OUTPUT's
  // with .qml, is here the name of the data itself, so a style written as usual would have
  // replaced the features and this read would fail.
  EXPECT_EQ(readLayer(folder / "named.qml", "named").rows.size(), 13u + 5u + 6u + 14u);
  // Another web.qml, the user's own: OUTPUT's, refused without --overwrite and kept.
  fs::remove(folder / "web.geojson");
  std::ofstream(folder / "web.qml") << "mine";
  // web.geojson is gone by now, so web.qml is the one thing in the way. The refusal must come
  // before anything is written, which the two checks after the status show.
  ToolResult refused = runExport(folder.path(), {"sample.txt", "web.geojson"});
  EXPECT_EQ(refused.status, 3) << refused.err;
  EXPECT_FALSE(fs::exists(folder / "web.geojson"));
  EXPECT_EQ(readFileBytes(folder / "web.qml"), "mine");

  // Every placemark named: lines by their route's name and code, links by their keys. GDAL's
  // streaming KML writes each line's style in its placemark (it has no shared styles, and a
  // station takes the reader's own pin); libkml's shares one style per class.
  ToolResult libkml = runExport(folder.path(), {"-f", "LIBKML", "sample.txt", "shared.kml"});
  ASSERT_EQ(libkml.status, 0) << libkml.err;
  for (const char* file : {"sample.kml", "shared.kml"}) {
    bool shared = std::string(file) == "shared.kml";
    std::string kml = readFileBytes(folder / file);
    size_t placemarks = 0;
    // "<Placemark" is searched without its closing bracket so that a tag with attributes counts
    // too; the end tag starts with "</" and does not match. Searching on from at + 1 moves past
    // the one just found.
    for (size_t at = kml.find("<Placemark"); at != std::string::npos;
         at = kml.find("<Placemark", at + 1)) {
      ++placemarks;
      size_t end = kml.find("</Placemark>", at);
      std::string placemark = kml.substr(at, end - at);
      EXPECT_NE(placemark.find("<name>"), std::string::npos) << placemark;
      EXPECT_NE(placemark.find("<description>"), std::string::npos) << placemark;
      // The shared file must point to a style from each placemark. In the other file only a
      // placemark that holds a line and no point is checked for a style of its own, so stations
      // and features without geometry pass.
      if (shared) {
        EXPECT_NE(placemark.find("<styleUrl>#"), std::string::npos) << placemark;
      } else if (placemark.find("<Point>") == std::string::npos &&
                 placemark.find("Line") != std::string::npos) {
        EXPECT_NE(placemark.find("<LineStyle><color>"), std::string::npos) << placemark;
      }
    }
    // The sum of the four layers, 38, shows that no feature was left out of the file or written
    // twice.
    EXPECT_EQ(placemarks, 13u + 5u + 6u + 14u) << file;
    if (shared) {
      EXPECT_NE(kml.find("<Style id=\"jr\">"), std::string::npos);
      EXPECT_NE(kml.find("<Style id=\"un\">"), std::string::npos);
    }
    EXPECT_NE(kml.find("<name>1 - 2</name>"), std::string::npos) << "a link by its keys";
    // ＪＲ東北本線 12000100, a line by its track file's route name and its own code
    EXPECT_NE(kml.find("<name>\xEF\xBC\xAA\xEF\xBC\xB2\xE6\x9D\xB1\xE5\x8C\x97\xE6\x9C\xAC"
                       "\xE7\xB7\x9A 12000100</name>"),
              std::string::npos)
        << file;
  }

  // libkml's .kmz: a file a layer, the shared styles in style/style.kml and every placemark
  // pointing there; GDAL reads every layer back whole, the codes as text of every digit.
  ToolResult kmz = runExport(folder.path(), {"-f", "LIBKML", "sample.txt", "shared.kmz"});
  ASSERT_EQ(kmz.status, 0) << kmz.err;
  // Python prints the archive's list of names first and then three of its files one after another.
  // One output so serves both checks: its beginning is compared with the list, and the rest is
  // searched for the styles.
  ToolResult inside = runTool(
      {"python3", "-c",
       "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(sorted(z.namelist()))\n"
       "for name in ('style/style.kml', 'layers/routes.kml', 'layers/stations.kml'):\n"
       "    sys.stdout.write(z.read(name).decode())",
       (folder / "shared.kmz").string()});
  ASSERT_EQ(inside.status, 0) << inside.err;
  EXPECT_TRUE(
      inside.out.starts_with("['doc.kml', 'layers/', 'layers/lines.kml', "
                             "'layers/links.kml', 'layers/routes.kml', "
                             "'layers/stations.kml', 'style/', 'style/style.kml']"))
      << inside.out;
  for (const char* expected :
       {"<Style id=\"jr\">", "<Style id=\"station\">", "<IconStyle>",
        "<styleUrl>style/style.kml#jr</styleUrl>", "<styleUrl>style/style.kml#station</styleUrl>",
        "<styleUrl>style/style.kml#unnamed_station</styleUrl>"}) {
    EXPECT_NE(inside.out.find(expected), std::string::npos) << expected;
  }
  const std::pair<const char*, size_t> kmzLayers[] = {
      {"stations", 13}, {"routes", 5}, {"lines", 6}, {"links", 14}};
  for (const auto& [layer, count] : kmzLayers) {
    EXPECT_EQ(readLayer(folder / "shared.kmz", layer).rows.size(), count) << layer;
  }
  // The type and the value are checked together: a code read as a number could lose leading zeros
  // or come back with a decimal point.
  EXPECT_EQ(fieldTypes(folder / "shared.kmz", "routes")["code"], "String");
  EXPECT_EQ(readLayer(folder / "shared.kmz", "routes").rows[0]["code"], "12000100");

  std::string gpx = readFileBytes(folder / "sample.gpx");
  // The line break and the two blanks are part of the expected text, so this also fixes that the
  // type follows directly after the description.
  EXPECT_NE(gpx.find("<desc>code 12000100, kind 2</desc>\n  <type>kind 2</type>"),
            std::string::npos);
  EXPECT_NE(gpx.find(", kind 5, unnamed</desc>"), std::string::npos);
}

TEST(ExportProgram, DatumFromTheNameOrDatumOption) {
  ScratchFolder folder;
  // The bytes are those of sample.txt. Only the name differs, and its 2K is what makes the export
  // take the positions as WGS84.
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample2K.txt");
  struct Case {
    std::vector<std::string> arguments;
    std::string crs;
  };
  // Without an option the name decides, and EPSG:4326 is written with no shift. --datum tokyo
  // overrules the name and brings the shift back, and with --crs native the result stays in
  // EPSG:4301. Both spellings, with a blank and with an equals sign, are tried.
  const std::vector<Case> cases = {
      {{"sample2K.txt", "a.gpkg"}, "(GPKG, EPSG:4326)"},
      {{"--datum", "tokyo", "sample2K.txt", "b.gpkg"},
       "(GPKG, EPSG:4326 from EPSG:4301 by EPSG:15484)"},
      {{"--datum=tokyo", "--crs", "native", "sample2K.txt", "c.gpkg"}, "(GPKG, EPSG:4301)"},
      {{"--datum", "wgs84", "--crs", "native", "sample2K.txt", "d.gpkg"}, "(GPKG, EPSG:4326)"},
  };
  for (const Case& c : cases) {
    ToolResult exported = runExport(folder.path(), c.arguments);
    EXPECT_EQ(exported.status, 0) << c.arguments[0] << exported.err;
    EXPECT_TRUE(exported.out.ends_with(c.crs + "\n")) << exported.out;
  }
  // With -q a successful run prints nothing; the two streams are joined so that one check covers
  // both.
  ToolResult quiet = runExport(folder.path(), {"-q", "sample2K.txt", "e.kml"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out + quiet.err, "");
}

// Faults of the railway data file: railconv's own failure line, with this program's name in
// front, and nothing written.
TEST(ExportProgram, FaultsOfTheRailwayDataFileAreRailconvs) {
  // The network is valid as it stands, and the faulty contents are made from it one at a time, so
  // a case stops for its own fault and no other.
  e2e::RailwayFile network = e2e::smallNetwork();
  std::string whole = network.bytes();
  std::string badDigit = whole;
  // A letter in the longitude of the first node, after its first column.
  badDigit[badDigit.find(record_layout::kNodeRecord.tag) +
           record_layout::kNodeRecord[record_layout::NodeField::longitude].offset() + 1] = 'x';
  e2e::RailwayFile tooManyReferences = network;
  // Only the copy is changed. 1501 references on one line is the number that both programs then
  // name in their messages.
  tooManyReferences.lines[0].references.assign(1501, {1001, 2001});
  struct Case {
    std::string name;
    // The optional keeps two cases apart: no value, where no file is made and status 29 is
    // expected, and an empty string, where a file of no bytes is made and status 24 is expected.
    std::optional<std::string> bytes;  // nothing: no file; "<folder>": a folder
    int status;
  };
  // The status is one number for both programs: the loop expects it from the export and from
  // railconv on the same input.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, 29},
      {"folder", "<folder>", 30},
      {"empty", "", 24},
      {"cut in the links", whole.substr(0, whole.find("LN ") - 20), 24},
      {"bad digit", badDigit, 64},
      {"npe over NNPE", tooManyReferences.bytes(), 1},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    // An optional without a value compares unequal to any string, so the missing file passes both
    // branches and nothing is made for it.
    if (c.bytes == "<folder>") {
      fs::create_directory(folder / "rail.txt");
    } else if (c.bytes) {
      writeBytes(folder / "rail.txt", *c.bytes);
    }
    // Taken after the input is in place and before the export runs, so a difference afterwards can
    // only come from the export.
    std::vector<std::string> before = folder.names();
    ToolResult exported = runExport(folder.path(), {"rail.txt", "out.gpkg"});
    EXPECT_EQ(exported.status, c.status) << c.name << ": " << exported.err;
    EXPECT_EQ(exported.out, "") << c.name;
    EXPECT_EQ(folder.names(), before) << c.name << ": nothing written";
    if (c.bytes && c.bytes != "<folder>") {
      EXPECT_EQ(readFileBytes(folder / "rail.txt"), *c.bytes) << c.name;
    }
    // railconv runs after the folder has been compared, so whatever it leaves there cannot be
    // taken for something the export wrote.
    RailconvOutputs railconv = runRailconv(folder.path(), "rail.txt");
    EXPECT_EQ(railconv.status, c.status) << c.name;
    // A capacity stop is reported in another way than the other faults: railconv prints it on its
    // console with the number padded, the export on standard error in one line. It is therefore
    // compared with fixed texts, and the rewriting below is passed over.
    if (c.status == 1) {
      EXPECT_TRUE(railconv.console.ends_with(" npe over NNPE        1501\r\n")) << railconv.console;
      EXPECT_EQ(exported.err, "railconv-export: " + (folder / "rail.txt").string() +
                                  ": stopped at a capacity limit: npe over NNPE 1501\n");
      continue;
    }
    std::string line = railconv.errors;
    // This also guards the arithmetic below: a line with both of these ends has at least 12
    // characters, so size() - 12 cannot wrap round.
    ASSERT_TRUE(line.starts_with("railconv: ") && line.ends_with("\r\n")) << line;
    // Drops the 10 characters of "railconv: " in front and the 2 of the line end. "railconv:
    // bad\r\n" has 15 characters, so 3 are kept and the result is "railconv-export: bad\n".
    line = "railconv-export: " + line.substr(10, line.size() - 12) + "\n";
    EXPECT_EQ(exported.err, line) << c.name;
  }
}

TEST(ExportProgram, RefusalsOfTheOutput) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  // The text is only a mark. The refused runs must leave it as it is, and the last run of this
  // test must replace it.
  writeBytes(folder / "net.gpkg", "earlier");
  std::string full = folder.path().string();
  struct Case {
    std::vector<std::string> arguments;
    int status;
    // Empty means that only the status is compared.
    std::string error;
  };
  // The statuses tell the refusals apart: 2 for a command line without a usable format, 3 for an
  // OUTPUT that may not be replaced, 4 for a place that cannot be written. --overwrite does not
  // lift the refusal that protects the input file.
  const std::vector<Case> cases = {
      {{"sample.txt", "net.gpkg"},
       3,
       "railconv-export: " + full + "/net.gpkg: exists; give --overwrite to replace it\n"},
      {{"--overwrite", "sample.txt", "sample.txt"}, 2, ""},  // no format for .txt
      {{"--overwrite", "-f", "GPKG", "sample.txt", "sample.txt"},
       3,
       "railconv-export: " + full + "/sample.txt: is the railway data file; it is not replaced\n"},
      {{"sample.txt", "no/net.gpkg"},
       4,
       "railconv-export: " + full + "/no/net.gpkg: cannot write in " + full +
           "/no: No such file or directory\n"},
      // A driver that cannot take the network is no format of the export.
      {{"-f", "XLSX", "sample.txt", "net2.gpkg"}, 2, ""},
  };
  for (const Case& c : cases) {
    ToolResult exported = runExport(folder.path(), c.arguments);
    EXPECT_EQ(exported.status, c.status) << c.arguments.back() << exported.err;
    if (!c.error.empty()) {
      EXPECT_EQ(exported.err, c.error);
    }
    // Compared after each case, since a refusal must leave neither a partial file nor a new
    // folder, and the cases that follow rely on finding the folder as it was.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"net.gpkg", "sample.txt"}));
  }
  EXPECT_EQ(readFileBytes(folder / "net.gpkg"), "earlier");
  EXPECT_EQ(readFileBytes(folder / "sample.txt"), readFileBytes(RAILCONV_SAMPLE));
  // The same OUTPUT that was refused above is accepted with --overwrite, and the old text gives
  // way to a GeoPackage that can be read.
  ToolResult replaced = runExport(folder.path(), {"--overwrite", "sample.txt", "net.gpkg"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(readLayer(folder / "net.gpkg", "routes").rows.size(), 5u);
}

// --simplify on the sample: the summary's points before and after, and gpsbabel reading the
// lighter tracks with as many points as the summary says.
TEST(ExportProgram, SimplifyGivesThePointsBeforeAndAfter) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult whole = runExport(folder.path(), {"sample.txt", "whole.gpx"});
  ToolResult light = runExport(folder.path(), {"--simplify", "10", "sample.txt", "light.gpx"});
  ASSERT_EQ(light.status, 0) << light.err;
  EXPECT_EQ(light.err, "");
  // The second line counts track points only: 54 become 51, while the 13 waypoints are not touched
  // by the option.
  EXPECT_EQ(light.out,
            "waypoints 13, tracks 5 -> light.gpx (GPX, EPSG:4326 from EPSG:4301 by EPSG:15484)\n"
            "points 54 -> 51, simplified within 10 m\n");
  // gpsbabel's track points as waypoints, one line each after the header, the stations too.
  auto points = [&folder](const std::string& name) {
    // The transform filter turns the track points into waypoints and deletes the tracks, so the
    // CSV lists them in one table with the stations.
    ToolResult csv = runTool({"gpsbabel", "-i", "gpx", "-f", (folder / name).string(), "-x",
                              "transform,wpt=trk,del", "-o", "unicsv", "-F", "-"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // The number of line breaks less one for the header row is the number of points.
    return std::count(csv.out.begin(), csv.out.end(), '\n') - 1;
  };
  // 13 stations and 54 track points make 67, which is a CSV of 68 lines with its header.
  EXPECT_EQ(points("whole.gpx"), 13 + 54);
  EXPECT_EQ(points("light.gpx"), 13 + 51);
  // The waypoints are the stations as they were.
  EXPECT_EQ(readLayer(folder / "light.gpx", "waypoints").rows,
            readLayer(folder / "whole.gpx", "waypoints").rows);
}

// in.txt is never made. A missing data file ends the export with status 29, so the status 2
// expected here shows that the command line is judged before the file is opened.
TEST(ExportProgram, UsageErrors) {
  ScratchFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  // The numeric options are tried outside their range and in forms that a loose number parser
  // would accept: "10m" and "1e3" for metres, "1.5" for a count, and for bytes 20 digits, more
  // than a 64-bit integer can hold.
  const std::vector<Case> cases = {
      {{"in.txt", "net.dat"},
       "cannot tell the format from 'net.dat'; give -f NAME ('railconv-export --formats' lists "
       "them)"},
      {{"-f", "ESRIJSON", "in.txt", "net.json"},
       "no format 'ESRIJSON' to write ('railconv-export --formats' lists them)"},
      {{"--crs", "native", "in.txt", "net.kml"},
       "KML holds WGS84 positions only; --crs native would write Tokyo-datum positions as if "
       "they were WGS84"},
      {{"--crs", "native", "in.txt", "net.geojson"},
       "GeoJSON holds WGS84 positions only; --crs native would write Tokyo-datum positions as if "
       "they were WGS84"},
      {{"--precision", "5", "in.txt", "net.gpkg"},
       "--precision sets the decimals of GeoJSON, GeoJSONSeq, KML, LIBKML, GPX and CSV; GPKG "
       "keeps its own"},
      {{"--layers", "stations,links", "in.txt", "net.gpx"}, "GPX has no place for the layer links"},
      // A map draws the stations and the routes, and only a map has a size and a title.
      {{"--layers", "lines", "in.txt", "m.svg"}, "SVG has no place for the layer lines"},
      {{"--layers=routes,links", "in.txt", "m.html"}, "HTML has no place for the layer links"},
      {{"--size", "800x600", "in.txt", "net.gpkg"},
       "--size sets the size of a map (SVG and HTML); GPKG draws none"},
      {{"-f", "gpx", "--title", "Sendai", "in.txt", "net"},
       "--title sets the title of a map (SVG and HTML); GPX draws none"},
      {{"--precision", "5", "in.txt", "m.svg"},
       "--precision sets the decimals of GeoJSON, GeoJSONSeq, KML, LIBKML, GPX and CSV; SVG "
       "keeps its own"},
      {{"in.txt"}, "RAILWAY_DATA_FILE and OUTPUT are both needed"},
      {{"--simplify", "0", "in.txt", "net.gpx"},
       "--simplify takes a distance in metres above 0 and at most 100000, not '0'"},
      {{"--simplify=-5", "in.txt", "net.gpx"},
       "--simplify takes a distance in metres above 0 and at most 100000, not '-5'"},
      {{"--simplify", "10m", "in.txt", "net.gpx"},
       "--simplify takes a distance in metres above 0 and at most 100000, not '10m'"},
      {{"--simplify", "1e3", "in.txt", "net.gpx"},
       "--simplify takes a distance in metres above 0 and at most 100000, not '1e3'"},
      {{"--simplify", "100001", "in.txt", "net.gpx"},
       "--simplify takes a distance in metres above 0 and at most 100000, not '100001'"},
      {{"--check", "--simplify", "10", "in.txt"},
       "--simplify shapes what is written; --check writes nothing"},
      // The split options: a folder of files of GDAL's formats, never a map, never --check.
      {{"--split", "kind", "in.txt", "m.svg"},
       "--split makes a folder of files of one of GDAL's formats; SVG draws one map"},
      {{"--max-points", "5", "in.txt", "m.html"},
       "--max-points makes a folder of files of one of GDAL's formats; HTML draws one map"},
      {{"--check", "--max-features", "5", "in.txt"},
       "--max-features shapes what is written; --check writes nothing"},
      {{"--split", "area", "in.txt", "p.gpx"},
       "--split takes one or more of mesh, operator, kind separated by commas, not 'area'"},
      {{"--split", "kind,kind", "in.txt", "p.gpx"},
       "--split takes one or more of mesh, operator, kind separated by commas, not 'kind,kind'"},
      {{"--split=", "in.txt", "p.gpx"},
       "--split takes one or more of mesh, operator, kind separated by commas, not ''"},
      {{"--max-points", "0", "in.txt", "p.gpx"},
       "--max-points takes a whole number of points from 1 to 1000000000, not '0'"},
      {{"--max-features", "1.5", "in.txt", "p.gpx"},
       "--max-features takes a whole number of features from 1 to 1000000000, not '1.5'"},
      {{"--max-features", "-3", "in.txt", "p.gpx"},
       "--max-features takes a whole number of features from 1 to 1000000000, not '-3'"},
      {{"--max-bytes", "0", "in.txt", "p.gpx"},
       "--max-bytes takes a whole number of bytes from 1 to 1000000000000000, not '0'"},
      {{"--max-bytes", "-1", "in.txt", "p.gpx"},
       "--max-bytes takes a whole number of bytes from 1 to 1000000000000000, not '-1'"},
      {{"--max-bytes", "10M", "in.txt", "p.gpx"},
       "--max-bytes takes a whole number of bytes from 1 to 1000000000000000, not '10M'"},
      {{"--max-bytes", "99999999999999999999", "in.txt", "p.gpx"},
       "--max-bytes takes a whole number of bytes from 1 to 1000000000000000, not "
       "'99999999999999999999'"},
      {{"--max-bytes", "100000", "in.txt", "m.svg"},
       "--max-bytes makes a folder of files of one of GDAL's formats; SVG draws one map"},
      {{"--check", "--max-bytes", "100000", "in.txt"},
       "--max-bytes shapes what is written; --check writes nothing"},
  };
  for (const Case& c : cases) {
    ToolResult exported = runExport(folder.path(), c.arguments);
    EXPECT_EQ(exported.status, 2) << c.problem;
    // The line break and "Usage: " after the problem mark its end, so a message that goes on
    // longer than expected fails as well.
    EXPECT_TRUE(exported.err.starts_with("railconv-export: " + c.problem + "\nUsage: "))
        << exported.err;
  }
  // The folder began empty and is shared by the cases, so one look after the loop shows that none
  // of them wrote anything.
  EXPECT_TRUE(folder.names().empty());
  ToolResult formats = runExport(folder.path(), {"--formats"});
  EXPECT_EQ(formats.status, 0);
  // The padding between the columns is part of the searched text, so a change in the table's
  // widths needs a change here.
  EXPECT_NE(formats.out.find("\n  GPKG              .gpkg             GeoPackage\n"),
            std::string::npos);
}

TEST(ExportProgram, ShowsProgressOnATerminal) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  std::string command = std::string(RAILCONV_EXPORT_BINARY) + " sample.txt net.fgb";
  // script runs the command on a pseudo-terminal, where the export sees a terminal and not a pipe;
  // its log goes to /dev/null. -e hands on the command's exit status, without which the check for
  // 0 would say nothing about the export.
  ToolResult terminal = runTool({"script", "-qec", command, "/dev/null"}, "", folder.path());
  ASSERT_EQ(terminal.status, 0) << terminal.out << terminal.err;
  // What the export prints to the terminal comes back through script's output, so the progress and
  // the summary are both looked for in out.
  EXPECT_NE(terminal.out.find("0...10...20...30...40...50...60...70...80...90...100 - done."),
            std::string::npos)
      << terminal.out;
  EXPECT_NE(terminal.out.find("-> net.fgb (FlatGeobuf"), std::string::npos) << terminal.out;
}

// The sample with a node row whose latitude field says 2777 degrees (row 5, station 1130102)
// and a link point at 100 degrees (row 20, the first point of link 1): a file railconv
// converts, whose positions there no coordinate system holds.
std::string sampleBeyondThePoles() {
  std::string bytes = readFileBytes(RAILCONV_SAMPLE);
  // rowStarts[n - 1] is the offset of the first byte of row n. The entry for row 1 is put in by
  // hand, since no line break comes before it.
  std::vector<size_t> rowStarts{0};
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    rowStarts.push_back(at + 1);
  }
  // The field holds tenths of an arc second, so 99972000 / 36000 gives 2777 degrees. Column 24 is
  // offset 23 within the row. The new text is as long as the old, so the offsets of later rows
  // stay right.
  bytes.replace(rowStarts[4] + 23, 8, "99972000");  // row 5, columns 24-31
  // 3600000 / 36000 gives 100 degrees; the leading blank fills the field to its 8 columns.
  bytes.replace(rowStarts[19] + 8, 8, " 3600000");  // row 20, columns 9-16
  return bytes;
}

// A station whose ledger name is blank (row 62, station 1130101): the map names it as every
// other format does, by its code's fallback.
TEST(ExportProgram, AMapNamesABlankStationByItsCode) {
  ScratchFolder folder;
  std::string bytes = readFileBytes(RAILCONV_SAMPLE);
  size_t row = 0;
  // Each round passes one line break, so after 61 rounds the offset stands at the first byte of
  // row 62.
  for (int n = 1; n < 62; ++n) row = bytes.find('\n', row) + 1;
  // 60 blanks take the place of 60 bytes, so the columns after the name stay where they were.
  bytes.replace(row + 16, 60, std::string(60, ' '));  // columns 17-76
  writeBytes(folder / "blank.txt", bytes);
  ToolResult drawn = runExport(folder.path(), {"blank.txt", "map.svg"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  // 0001130101無名駅
  EXPECT_NE(readFileBytes(folder / "map.svg")
                .find("<title>0001130101\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85</title>"),
            std::string::npos);
}

TEST(ExportProgram, PositionsBeyondThePolesStopNothing) {
  ScratchFolder folder;
  writeBytes(folder / "poles.txt", sampleBeyondThePoles());
  // The report counts rows and points from 1: its row 5 is the row found through rowStarts[4] when
  // the sample was changed. The longitude is the row's own, as only the latitude was replaced.
  const std::string station =
      "  row 5: station 1130102 at longitude 140.8843889, latitude 2777.0000000: no such "
      "position: written without it\n";
  const std::string link =
      "  row 20: link 1 (keys 1 2), point 1 at longitude 140.8916944, latitude 100.0000000: no "
      "such position: written without it\n";
  for (const char* output : {"net.gpkg", "net.kml", "net.gpx", "net.geojson", "map.svg"}) {
    ToolResult exported = runExport(folder.path(), {"poles.txt", output});
    EXPECT_EQ(exported.status, 0) << output << "\n" << exported.err;
    EXPECT_NE(exported.out.find(station), std::string::npos) << exported.out;
    // GPX and the map have no links, so the link's bad point is not reported for them; the
    // station's is expected from all five.
    if (std::string(output) != "net.gpx" && std::string(output) != "map.svg") {
      EXPECT_NE(exported.out.find(link), std::string::npos) << exported.out;
    }
  }
  // The station is there without a position, the others where they were.
  LayerRows stations = readLayer(folder / "net.gpkg", "stations");
  ASSERT_EQ(stations.rows.size(), 13u);
  EXPECT_EQ(stations.rows[1]["code"], "1130102");
  EXPECT_EQ(stations.rows[1]["WKT"], "");
  EXPECT_NE(stations.rows[2]["WKT"], "");
  // One impossible point costs the link its whole geometry: it is not drawn as a shorter line
  // through the points that remain.
  EXPECT_EQ(readLayer(folder / "net.gpkg", "links").rows[0]["WKT"], "");

  ToolResult strict = runExport(folder.path(), {"--strict", "poles.txt", "strict.gpkg"});
  // With --strict the same rows stop the export. The message gives the first in full and counts
  // the rest, the "1 more row" being that of the link.
  EXPECT_EQ(strict.status, 5);
  EXPECT_EQ(strict.err, "railconv-export: " + (folder / "strict.gpkg").string() +
                            ": row 5: station 1130102 at longitude 140.8843889, latitude "
                            "2777.0000000: no such position (and 1 more row); nothing written "
                            "(--strict)\n");
  EXPECT_FALSE(fs::exists(folder / "strict.gpkg"));

  // --check writes nothing and so takes no OUTPUT. Its report has a wording of its own, with six
  // decimals where the export's message has seven.
  ToolResult check = runExport(folder.path(), {"--check", "poles.txt"});
  EXPECT_NE(check.out.find("  row 5: station 1130102 ("), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("2777.000000: beyond the poles"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("  rows 20, 19: link 1 (keys 1 2): point 1 at 140.891694, 100.000000: "
                           "beyond the poles"),
            std::string::npos)
      << check.out;
}

}  // namespace
}  // namespace railconv::export_test

namespace railconv::export_test {
namespace {

// A file-size limit stands in for a full disk: GDAL's refusal, and nothing left.
TEST(ExportProgram, ARefusedWriteLeavesNothing) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  // bash counts this limit in units of 1024 bytes, so no file may grow past 40960. Beyond it the
  // system sends SIGXFSZ, which ends a process by default; the expected message can appear only if
  // the export outlives that signal and sees the failed write. exec puts the export in the shell's
  // place.
  ToolResult limited = runTool(
      {"bash", "-c",
       std::string("ulimit -f 40; exec ") + RAILCONV_EXPORT_BINARY + " sample.txt net.gpkg"},
      "", folder.path());
  EXPECT_EQ(limited.status, 4) << limited.err;
  EXPECT_EQ(limited.err, "railconv-export: " + (folder / "net.gpkg").string() + ": cannot write " +
                             (folder / "net.gpkg").string() + ": File too large\n");
  // Only the input may remain: neither the part of the GeoPackage already written nor a temporary
  // file.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"sample.txt"});
}

TEST(ExportProgram, AnInterruptLeavesNothing) {
  ScratchFolder folder;
  // The fixed seed gives the same network in each run. It is made larger than the sample so that
  // an export is likely to be still at work when the signal comes.
  ToolResult made = runTool(
      {RAILGEN_BINARY, "--seed", "2", "--scale", "0.1", "--out", (folder / "rail.txt").string()});
  ASSERT_EQ(made.status, 0) << made.err;
  struct Case {
    std::string output;
    std::string signal;
    // By the shell's convention the status is 128 plus the signal's number: INT is 2 and gives
    // 130, TERM is 15 and gives 143.
    int status;
  };
  // SIGINT and SIGTERM half a second in, whatever the phase then.
  const std::vector<Case> cases = {{"net.geojson", "INT", 130},
                                   {"net.kml", "TERM", 143},
                                   {"net.gpkg", "TERM", 143},
                                   {"net.fgb", "INT", 130}};
  int interruptedRuns = 0;
  for (const Case& c : cases) {
    // --preserve-status makes timeout end with the export's own status. Otherwise it would give
    // 124 whenever the time ran out, and the two signals could not be told apart.
    ToolResult interrupted = runTool({"timeout", "--preserve-status", "-s", c.signal, "0.5",
                                      RAILCONV_EXPORT_BINARY, "rail.txt", c.output},
                                     "", folder.path());
    if (interrupted.status == 0) {
      fs::remove_all(folder / c.output);  // done before the interrupt
      continue;
    }
    ++interruptedRuns;
    EXPECT_EQ(interrupted.status, c.status) << c.output << "\n" << interrupted.err;
    EXPECT_EQ(interrupted.err, "railconv-export: " + (folder / c.output).string() +
                                   ": interrupted (" + c.signal + ")\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"rail.txt"}) << c.output;
  }
  // If no run was caught in time, none of the checks on an interrupt was made, so the test is
  // reported as skipped and not as passed.
  if (interruptedRuns == 0) GTEST_SKIP() << "every export was done before the interrupt";
}

// libkml serializes its whole document in memory at the close, asking nothing for seconds
// (minutes at national size): the interrupt still ends the export within a second, by the
// watchdog, with nothing left.
TEST(ExportProgram, AnInterruptEndsLibkmlsLongClose) {
  ScratchFolder folder;
  ToolResult made = runTool(
      {RAILGEN_BINARY, "--seed", "1", "--scale", "0.05", "--out", (folder / "rail.txt").string()});
  ASSERT_EQ(made.status, 0) << made.err;
  // The 2.5 seconds are meant to fall into the close. Where they fall depends on the machine, but
  // the status, the message and the empty-handed end expected below are the same in an earlier
  // phase.
  ToolResult interrupted = runTool({"timeout", "--preserve-status", "-s", "TERM", "2.5",
                                    RAILCONV_EXPORT_BINARY, "-f", "LIBKML", "rail.txt", "net.kml"},
                                   "", folder.path());
  // A run that ended by itself says nothing about the interrupt, so it is skipped before the
  // checks that would fail on it.
  if (interrupted.status == 0) GTEST_SKIP() << "the export was done before the interrupt";
  EXPECT_EQ(interrupted.status, 143) << interrupted.err;
  EXPECT_EQ(interrupted.err,
            "railconv-export: " + (folder / "net.kml").string() + ": interrupted (TERM)\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"rail.txt"});
}

}  // namespace
}  // namespace railconv::export_test
