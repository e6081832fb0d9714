// What other programs see in an export: the field types GDAL reads, GPSBabel's reading of the
// GPX, a Shapefile's declared encoding, and hostile names as valid text in every format.
#include <gtest/gtest.h>

#include "tests/gis/export_helpers.h"
#include "tests/gis/tool_run.h"
#include "tests/support/hand_built_features.h"

namespace railconv::gis_test {
namespace {

namespace fs = std::filesystem;

// Counts matches that may overlap, as the search resumes one character after the last hit: "aa"
// occurs twice in "aaa". The tags searched for in these tests cannot overlap themselves, so for
// them it is a plain count.
size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(GeoPackage, FieldsHaveTheirTypes) {
  ScratchFolder folder;
  exportAs(sampleFeatures(), "GPKG", folder / "net.gpkg");
  const std::map<std::string, std::map<std::string, std::string>> expected = {
      {"stations",
       {{"code", "Integer64"},
        {"name", "String"},
        {"label", "String"},
        {"in_ledger", "Integer(Boolean)"}}},
      {"routes",
       {{"code", "Integer64"},
        {"kind", "Integer"},
        {"name", "String"},
        {"label", "String"},
        {"track_file", "String"},
        {"lines", "Integer"},
        {"segments", "Integer"},
        {"in_ledger", "Integer(Boolean)"}}},
      {"lines",
       {{"route_code", "Integer64"}, {"file_route_code", "Integer64"}, {"segments", "Integer"}}},
      {"links", {{"key_a", "Integer"}, {"key_b", "Integer"}, {"points", "Integer"}}},
  };
  for (const auto& [layer, fields] : expected) {
    EXPECT_EQ(fieldTypes(folder / "net.gpkg", layer), fields) << layer;
  }
  ToolResult info = runTool({"ogrinfo", "-so", (folder / "net.gpkg").string(), "routes"});
  EXPECT_NE(info.out.find("Geometry: Multi Line String"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("ID[\"EPSG\",4326]"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Data axis to CRS axis mapping: 2,1"), std::string::npos)
      << "longitude first: " << info.out;
}

// The types each format's reader gives the routes' fields (codes that no float holds, booleans
// where the format has them), as ogrinfo reads them back: a code never as Real.
struct TypesCase {
  std::string format;
  std::string output;
  std::string dataSet;  // of the routes, under the folder
  std::map<std::string, std::string> types;
};

class FieldTypesReadBack : public ::testing::TestWithParam<TypesCase> {};

TEST_P(FieldTypesReadBack, CodesAreExactAndFlagsBoolean) {
  const TypesCase& c = GetParam();
  ScratchFolder folder;
  NetworkFeatures features = sampleFeatures();
  features.routes[0].code = 9876543210;  // ten digits: beyond a 32-bit integer and a float
  exportAs(features, c.format, folder / c.output);
  std::map<std::string, std::string> types = fieldTypes(folder / c.dataSet, "routes");
  for (const auto& [field, type] : c.types) EXPECT_EQ(types[field], type) << field;
  LayerRows routes = readPlace({folder / c.dataSet, "routes", "", ""});
  ASSERT_FALSE(routes.rows.empty());
  bool found = false;
  for (auto& row : routes.rows) found = found || row["code"] == "9876543210";
  EXPECT_TRUE(found) << "every digit of the code";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FieldTypesReadBack,
    ::testing::Values(
        TypesCase{"ESRI Shapefile",
                  "net",
                  "net/routes.shp",
                  {{"code", "Integer64"}, {"kind", "Integer"}, {"in_ledger", "Integer"}}},
        TypesCase{"FlatGeobuf",
                  "net",
                  "net/routes.fgb",
                  {{"code", "Integer64"}, {"kind", "Integer"}, {"in_ledger", "Integer(Boolean)"}}},
        TypesCase{"CSV",
                  "net",
                  "net/routes.csv",
                  {{"code", "Integer64"}, {"kind", "Integer"}, {"in_ledger", "Integer(Boolean)"}}},
        TypesCase{"MapInfo File",
                  "net",
                  "net/routes.tab",
                  {{"code", "String"}, {"kind", "Integer"}, {"in_ledger", "Integer"}}},
        TypesCase{"KML", "net.kml", "net.kml", {{"code", "String"}, {"kind", "Integer"}}},
        TypesCase{"LIBKML", "net.kml", "net.kml", {{"code", "String"}, {"kind", "Integer"}}}),
    [](const auto& info) {
      std::string name = info.param.format;
      std::erase(name, ' ');
      return name;
    });

// QGIS and ogr2ogr read a CSV layer's CRS from the .prj beside it, and MapInfo's bytes are
// those of the charset it declares.
TEST(CompanionFiles, CsvDeclaresItsCrsAndMapInfoItsCharset) {
  ScratchFolder folder;
  exportAs(sampleFeatures(), "CSV", folder / "csv");
  ToolResult csv = runTool({"ogrinfo", "-so", (folder / "csv/stations.csv").string(), "stations"});
  EXPECT_NE(csv.out.find("WGS 84"), std::string::npos) << csv.out;
  exportAs(sampleFeatures(), "MapInfo File", folder / "tab");
  std::string tab = readFileBytes(folder / "tab/stations.tab");
  EXPECT_NE(tab.find("!charset WindowsJapanese"), std::string::npos) << tab;
  // 仙台 in code page 932, as the railway data file has it.
  EXPECT_NE(readFileBytes(folder / "tab/stations.dat").find(kSendai), std::string::npos);
  LayerRows stations = readPlace({folder / "tab/stations.tab", "stations", "", ""});
  ASSERT_FALSE(stations.rows.empty());
  EXPECT_EQ(stations.rows[0]["name"], kSendaiUtf8);
}

TEST(Gpx, GpsBabelReadsWaypointsAndTracks) {
  ScratchFolder folder;
  exportAs(sampleFeatures(), "GPX", folder / "net.gpx");
  ToolResult babel = runTool(
      {"gpsbabel", "-i", "gpx", "-f", (folder / "net.gpx").string(), "-o", "gpx", "-F", "-"});
  ASSERT_EQ(babel.status, 0) << babel.err;
  EXPECT_EQ(occurrences(babel.out, "<wpt "), 3u) << babel.out;
  EXPECT_EQ(occurrences(babel.out, "<trk>"), 2u) << babel.out;
  EXPECT_NE(babel.out.find(std::string("<name>") + kSendaiUtf8 + "</name>"), std::string::npos);
  EXPECT_NE(babel.out.find(std::string("<name>") + kSenzanUtf8 + "</name>"), std::string::npos);
  // The route of three parts keeps the two that draw a line (the third is of one point).
  EXPECT_EQ(occurrences(babel.out, "<trkseg>"), 2u) << babel.out;
}

// A blank station or route name: what a reader shows is the name railconv gives a code
// without one, in GPX and KML as GPSBabel reads them and in the attribute tables' label; the
// name as read stays blank.
TEST(BlankNames, ShowTheCodeFallbackEverywhereAReaderLooks) {
  NetworkFeatures features = sampleFeatures();
  features.stations[1].name = "";
  features.routes[0].name = "";
  const std::string station = "0000001002\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85";  // 無名駅
  const std::string route = "21000100\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A";  // 無名路線
  ScratchFolder folder;
  exportAs(features, "GPX", folder / "net.gpx");
  exportAs(features, "KML", folder / "net.kml");
  for (const auto& [format, file] : {std::pair<std::string, std::string>{"gpx", "net.gpx"},
                                     std::pair<std::string, std::string>{"kml", "net.kml"}}) {
    ToolResult babel =
        runTool({"gpsbabel", "-i", format, "-f", (folder / file).string(), "-o", "gpx", "-F", "-"});
    ASSERT_EQ(babel.status, 0) << babel.err;
    EXPECT_NE(babel.out.find("<name>" + station + "</name>"), std::string::npos) << babel.out;
    EXPECT_NE(babel.out.find("<name>" + route + "</name>"), std::string::npos) << babel.out;
    EXPECT_EQ(babel.out.find("<name></name>"), std::string::npos) << babel.out;
  }
  exportAs(features, "GPKG", folder / "net.gpkg");
  LayerRows stations = readLayer(folder / "net.gpkg", "stations");
  EXPECT_EQ(stations.rows[1]["name"], "");
  EXPECT_EQ(stations.rows[1]["label"], station);
  EXPECT_EQ(stations.rows[0]["label"], kSendaiUtf8) << "a name is its own label";
  LayerRows routes = readLayer(folder / "net.gpkg", "routes");
  EXPECT_EQ(routes.rows[0]["name"], "");
  EXPECT_EQ(routes.rows[0]["label"], route);
  // KML keeps the name as read beside the one it shows.
  LayerRows kml = readLayer(folder / "net.kml", "stations");
  EXPECT_EQ(kml.rows[1]["Name"], station);
  EXPECT_EQ(kml.rows[1]["name_as_read"], "");
}

TEST(Shapefile, DeclaresUtf8AndKeepsJapaneseNames) {
  ScratchFolder folder;
  fs::path output = folder / "shapes";
  exportAs(sampleFeatures(), "ESRI Shapefile", output);
  for (const char* layer : {"stations", "routes", "lines", "links"}) {
    // The comparison is with the whole file, so even a line end after UTF-8 would fail.
    EXPECT_EQ(readFileBytes(output / (std::string(layer) + ".cpg")), "UTF-8") << layer;
    for (const char* part : {".shp", ".shx", ".dbf", ".prj"}) {
      EXPECT_TRUE(fs::exists(output / (std::string(layer) + part))) << layer << part;
    }
  }
  // The folder is opened as one data set, in which each .shp file is a layer named after its stem.
  LayerRows routes = readLayer(output, "routes");
  ASSERT_EQ(routes.rows.size(), 2u);
  EXPECT_EQ(routes.rows[0]["name"], kSenzanUtf8);
  EXPECT_EQ(routes.rows[0]["track_file"], std::string("21") + kSenzanUtf8 + ".trk");
  // A DBF field name holds at most ten characters, so file_route_code arrives as file_route, while
  // route_code has exactly ten and stays whole. WKT is no field of the file; readLayer asks
  // ogr2ogr for it.
  EXPECT_EQ(readLayer(output, "lines").header,
            (std::vector<std::string>{"WKT", "route_code", "file_route", "segments"}));
}

// Names no format should break on: control bytes, "/", a lone lead byte, quotes, markup.
NetworkFeatures hostileFeatures() {
  // Starting from the sample keeps counts and positions as they are, so only the names can cause a
  // failure.
  NetworkFeatures features = sampleFeatures();
  features.stations[0].name = std::string("a\x01\x1f/b", 5);
  // 0x82 opens a two-byte character in Shift-JIS and nothing follows it. The test expects a
  // question mark in its place.
  features.stations[1].name = std::string("\"q'<&>]]>") + "\x82";  // ends in a lead byte
  // The length must be given: without it the string would end at the NUL and hold only "nul".
  features.stations[2].name = std::string("nul\0x", 5);
  // This name is markup already. Written without escaping, its tag would open an element in GPX or
  // KML and the XML parser would reject the file.
  features.routes[0].name = "<trk>&amp;\x7f";
  features.routes[0].trackFile = "21_..trk";
  return features;
}

struct HostileCase {
  std::string format;
  std::string check;  // a python3 statement on `data` (the bytes) that fails on invalid text;
                      // none for binary formats, whose names are judged read back only
};

class HostileNames : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileNames, ComeOutAsValidText) {
  const HostileCase& c = GetParam();
  ScratchFolder folder;
  // libkml takes an OUTPUT without .kml for a folder of .kml files
  fs::path output = folder / (c.format == "LIBKML" ? "net.kml" : "net");
  exportAs(hostileFeatures(), c.format, output);
  std::vector<fs::path> files;
  if (fs::is_directory(output)) {
    for (const auto& entry : fs::directory_iterator(output)) files.push_back(entry.path());
  } else {
    files.push_back(output);
  }
  for (const fs::path& file : c.check.empty() ? std::vector<fs::path>{} : files) {
    ToolResult check = runTool({"python3", "-c",
                                "import sys, json, xml.dom.minidom\n"
                                "data = open(sys.argv[1], 'rb').read()\n"
                                "text = data.decode('utf-8')\n" +
                                    c.check,
                                file.string()});
    EXPECT_EQ(check.status, 0) << file << "\n" << check.err;
  }
  // One name, one spelling in every format: control characters as U+FFFD, a character that
  // does not convert as "?".
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  LayerRows stations = readPlace(layerPlace(c.format, output, "stations"));
  ASSERT_EQ(stations.rows.size(), 3u);
  std::string nameField = c.format.ends_with("KML") ? "Name" : "name";
  EXPECT_EQ(stations.rows[0][nameField], "a" + r + r + "/b");
  // A CDATA section cannot hold "]]>": libkml's KML has it as "]] >".
  std::string cdataEnd = c.format == "LIBKML" ? "]] >" : "]]>";
  EXPECT_NE(stations.rows[1][nameField].find("\"q'<&>" + cdataEnd + "?"), std::string::npos)
      << stations.rows[1][nameField];
  EXPECT_EQ(stations.rows[2][nameField], "nul" + r + "x");
  LayerRows routes = readPlace(layerPlace(c.format, output, "routes"));
  ASSERT_FALSE(routes.rows.empty());
  EXPECT_EQ(routes.rows[0][nameField], "<trk>&amp;" + r);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, HostileNames,
    ::testing::Values(HostileCase{"GPX", "xml.dom.minidom.parseString(data)"},
                      HostileCase{"KML", "xml.dom.minidom.parseString(data)"},
                      HostileCase{"LIBKML", "xml.dom.minidom.parseString(data)"},
                      HostileCase{"GeoJSON", "json.loads(text)"},
                      HostileCase{"GeoJSONSeq", "[json.loads(l) for l in text.split('\\n') if l]"},
                      HostileCase{"CSV", "pass"}, HostileCase{"GPKG", ""},
                      HostileCase{"ESRI Shapefile", ""}, HostileCase{"FlatGeobuf", ""}),
    [](const auto& info) {
      std::string name = info.param.format;
      std::erase(name, ' ');
      return name;
    });

}  // namespace
}  // namespace railconv::gis_test
