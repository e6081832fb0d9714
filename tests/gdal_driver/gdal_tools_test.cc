// The plugin as GDAL's own tools load it (GDAL_DRIVER_PATH): ogrinfo lists the driver and the
// layers with the export's counts; ogr2ogr from a railway data file gives the features of
// railconv-export --crs native, field for field and coordinate for coordinate; and railconv's
// own outputs come back through ogr2ogr with every segment, point and label it wrote.
#include <gdal_utils.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

#include "tests/e2e/small_network.h"
#include "tests/export/export_inputs.h"
#include "tests/export/railconv_outputs.h"
#include "tests/gdal_driver/gdal_session.h"
#include "tests/gis/tool_run.h"
#include "textio/shift_jis_utf8.h"

namespace railconv::driver_test {
namespace {

namespace fs = std::filesystem;
using export_test::fourInputs;
using export_test::InputCase;
using export_test::makeInput;
using export_test::RailconvOutputs;
using export_test::TrackSegment;
using gis_test::readFileBytes;
using gis_test::runTool;
using gis_test::ScratchFolder;
using gis_test::ToolResult;

// A plugin built with the sanitizers does not load into GDAL's uninstrumented programs: that
// build runs the same translations through GDAL's library in this process instead.
#ifdef RAILCONV_SANITIZED
constexpr bool kToolsLoadThePlugin = false;
#else
// A plain constant, not a macro around each use, so both ways of running are compiled in either
// build and can't fall out of step with the helpers they call.
constexpr bool kToolsLoadThePlugin = true;
#endif

// Puts `env GDAL_DRIVER_PATH=...` in front of the command, so the variable holds for the started
// tool and this process's environment stays as it was. RAILCONV_PLUGIN_DIR must be a string
// literal, as it is joined to the text when compiling.
ToolResult runWithPlugin(std::vector<std::string> arguments, const fs::path& folder) {
  arguments.insert(arguments.begin(), {"env", "GDAL_DRIVER_PATH=" RAILCONV_PLUGIN_DIR});
  return runTool(arguments, "", folder);
}

// ogr2ogr -f FORMAT OUTPUT INPUT in `folder`.
ToolResult ogr2ogr(const std::string& format, const std::string& output, const std::string& input,
                   const fs::path& folder) {
  // The tool is handed the bare names and finds them by running in `folder`; the branch below
  // joins the folder to them itself.
  if (kToolsLoadThePlugin) return runWithPlugin({"ogr2ogr", "-f", format, output, input}, folder);
  ToolResult result;
  // Stands before the first GDAL call so that the messages of parsing, opening, translating and
  // closing are all caught. Warnings end up in `err` too, so a caller that expects an empty `err`
  // also rules those out.
  GdalMessages messages;
  // GDAL takes the arguments as mutable `char*`, hence a copy of the const `format`. The list has
  // to end with a null pointer.
  std::string formatArgument = format;
  char* arguments[] = {const_cast<char*>("-f"), formatArgument.data(), nullptr};
  GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(arguments, nullptr);
  // No driver is named, so GDAL has to pick one by the file's content, as the real ogr2ogr does.
  // The drivers must have been registered by now, which the fixture's SetUp sees to.
  GDALDatasetH source =
      GDALOpenEx((folder / input).c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  GDALDatasetH translated =
      source ? GDALVectorTranslate((folder / output).c_str(), nullptr, 1, &source, options, nullptr)
             : nullptr;
  // A source that did not open leaves `translated` null as well, so either failure gives status 1,
  // like a failed tool.
  result.status = translated ? 0 : 1;
  // Closing writes out what the output still holds back, so it has to happen before a caller opens
  // the file. The status is already set here: an error while closing shows in `err` alone.
  if (translated) GDALClose(translated);
  if (source) GDALClose(source);
  GDALVectorTranslateOptionsFree(options);
  for (const GdalMessage& message : messages.all()) result.err += message.text + "\n";
  return result;
}

TEST(GdalTools, OgrinfoListsTheDriver) {
  if (!kToolsLoadThePlugin) GTEST_SKIP() << "GDAL's programs do not load a sanitized plugin";
  ScratchFolder folder;
  ToolResult formats = runWithPlugin({"ogrinfo", "--formats"}, folder.path());
  ASSERT_EQ(formats.status, 0) << formats.err;
  // The closing bracket is left out because further capability letters may follow "ro". A driver
  // listed as "(rw" would not match.
  EXPECT_NE(formats.out.find("Railway -vector- (ro"), std::string::npos) << formats.out;
}

// Gives each test a folder of its own with the case's input made in it. googletest builds a new
// fixture object for every test, so what one test converts or removes there doesn't reach the
// next.
class DriverOnFiles : public ::testing::TestWithParam<InputCase> {
 protected:
  void SetUp() override {
    registerDrivers();
    makeInput(GetParam(), input(), "11");
  }
  fs::path input() const { return folder_ / GetParam().fileName; }
  const fs::path& folder() const { return folder_.path(); }

 private:
  ScratchFolder folder_;
};

// Gives 0 for a layer without a reference system or without a code, so two such layers compare as
// equal.
int epsgOf(OGRLayer& layer) {
  const OGRSpatialReference* srs = layer.GetSpatialRef();
  const char* code = srs ? srs->GetAuthorityCode(nullptr) : nullptr;
  return code ? std::atoi(code) : 0;
}

// The byte order is fixed, so equal bytes mean the same geometry type and the same doubles to the
// last bit, with no tolerance. No geometry gives no bytes, which differs from an empty geometry,
// whose header is still written.
std::vector<unsigned char> wkbOf(const OGRGeometry* geometry) {
  if (geometry == nullptr) return {};
  std::vector<unsigned char> bytes(geometry->WkbSize());
  geometry->exportToWkb(wkbNDR, bytes.data());
  return bytes;
}

// Two data sets the same layer for layer, field for field and coordinate for coordinate.
void expectSameDataSets(const fs::path& expectedPath, const fs::path& actualPath) {
  GDALDatasetUniquePtr expected(GDALDataset::Open(expectedPath.c_str(), GDAL_OF_VECTOR));
  GDALDatasetUniquePtr actual(GDALDataset::Open(actualPath.c_str(), GDAL_OF_VECTOR));
  // In a helper, a failed ASSERT leaves the helper alone; the calling test goes on with its next
  // line.
  ASSERT_TRUE(expected && actual);
  // The export's GeoPackage also holds its QGIS styles (layer_styles), which no driver reads
  // from a railway data file; every other layer is compared.
  std::vector<OGRLayer*> wanted;
  for (int l = 0; l < expected->GetLayerCount(); ++l) {
    OGRLayer* layer = expected->GetLayer(l);
    if (std::string_view(layer->GetName()) != "layer_styles") wanted.push_back(layer);
  }
  // Must hold before the loop, which takes layers from `actual` by the index in `wanted`. Layers
  // are paired by position, so a different order shows as different names.
  ASSERT_EQ(static_cast<size_t>(actual->GetLayerCount()), wanted.size());
  for (size_t l = 0; l < wanted.size(); ++l) {
    OGRLayer& want = *wanted[l];
    OGRLayer& got = *actual->GetLayer(static_cast<int>(l));
    std::string layer = want.GetName();
    EXPECT_EQ(got.GetName(), layer);
    EXPECT_EQ(got.GetGeomType(), want.GetGeomType()) << layer;
    EXPECT_EQ(epsgOf(got), epsgOf(want)) << layer;
    OGRFeatureDefn& wantFields = *want.GetLayerDefn();
    OGRFeatureDefn& gotFields = *got.GetLayerDefn();
    // The loops below use one field index for both layers, so unequal counts have to stop here.
    ASSERT_EQ(gotFields.GetFieldCount(), wantFields.GetFieldCount()) << layer;
    for (int f = 0; f < wantFields.GetFieldCount(); ++f) {
      EXPECT_STREQ(gotFields.GetFieldDefn(f)->GetNameRef(),
                   wantFields.GetFieldDefn(f)->GetNameRef());
      EXPECT_EQ(gotFields.GetFieldDefn(f)->GetType(), wantFields.GetFieldDefn(f)->GetType());
      EXPECT_EQ(gotFields.GetFieldDefn(f)->GetSubType(), wantFields.GetFieldDefn(f)->GetSubType());
    }
    ASSERT_EQ(got.GetFeatureCount(), want.GetFeatureCount()) << layer;
    // Counting may have moved a layer's reading position, so both start again from the first
    // feature.
    want.ResetReading();
    got.ResetReading();
    for (int64_t i = 0;; ++i) {
      std::unique_ptr<OGRFeature> a(want.GetNextFeature());
      std::unique_ptr<OGRFeature> b(got.GetNextFeature());
      // The loop has no bound of its own: it ends when both layers run out together. If one ends
      // first, this stops the comparison before the null feature is used.
      ASSERT_EQ(a == nullptr, b == nullptr) << layer << " feature " << i;
      if (!a) break;
      for (int f = 0; f < wantFields.GetFieldCount(); ++f) {
        // Compared apart from the text, since a null field and an empty string both read as "".
        EXPECT_EQ(b->IsFieldSetAndNotNull(f), a->IsFieldSetAndNotNull(f)) << layer << " " << i;
        EXPECT_STREQ(b->GetFieldAsString(f), a->GetFieldAsString(f)) << layer << " " << i;
      }
      EXPECT_EQ(wkbOf(b->GetGeometryRef()), wkbOf(a->GetGeometryRef())) << layer << " " << i;
    }
  }
}

// "Layer name: stations" ... "Feature Count: 13" of ogrinfo -so, as "stations 13, ...".
std::string layerCounts(const std::string& ogrinfo) {
  constexpr std::string_view kLayer = "Layer name: ";
  constexpr std::string_view kCount = "Feature Count: ";
  std::string counts;
  // Each round starts its search at the layer name just read, so it moves on to the next heading.
  // The count is also looked for from there, which gives this layer's own, provided each layer
  // prints a count after its name.
  for (size_t at = ogrinfo.find(kLayer); at != std::string::npos; at = ogrinfo.find(kLayer, at)) {
    at += kLayer.size();
    std::string layer = ogrinfo.substr(at, ogrinfo.find('\n', at) - at);
    size_t count = ogrinfo.find(kCount, at) + kCount.size();
    if (!counts.empty()) counts += ", ";
    counts += layer + " " + ogrinfo.substr(count, ogrinfo.find('\n', count) - count);
  }
  return counts;
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed run still
// gives its counts, and the caller's comparison then fails as well.
std::string ogrinfoCounts(const std::string& name, const fs::path& folder) {
  ToolResult info = runWithPlugin({"ogrinfo", "-ro", "-al", "-so", name}, folder);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.err, "");
  return layerCounts(info.out);
}

// The same, read in this process.
std::string layerCountsOf(const fs::path& path) {
  GDALDatasetUniquePtr dataSet = openWithDriver(path.string());
  std::string counts;
  for (OGRLayer* layer : dataSet->GetLayers()) {
    if (!counts.empty()) counts += ", ";
    counts += std::string(layer->GetName()) + " " + std::to_string(layer->GetFeatureCount());
  }
  return counts;
}

TEST_P(DriverOnFiles, OgrToolsGiveTheExportsLayers) {
  // Kept from before any tool runs, to show at the end that neither the export nor the driver
  // changed the input.
  std::string bytes = readFileBytes(input());
  const std::string& name = GetParam().fileName;
  ToolResult exported =
      runTool({RAILCONV_EXPORT_BINARY, "--crs", "native", name, "export.gpkg"}, "", folder());
  ASSERT_EQ(exported.status, 0) << exported.err;

  std::string counts = kToolsLoadThePlugin ? ogrinfoCounts(name, folder()) : layerCountsOf(input());
  // The export's report has to begin with the same names, counts and order, such as "stations 13,
  // ... -> export.gpkg"; what follows is left open.
  EXPECT_TRUE(exported.out.starts_with(counts + " -> export.gpkg")) << counts << "\n"
                                                                    << exported.out;

  ToolResult converted = ogr2ogr("GPKG", "driver.gpkg", name, folder());
  ASSERT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.err, "");
  expectSameDataSets(folder() / "export.gpkg", folder() / "driver.gpkg");
  EXPECT_EQ(readFileBytes(input()), bytes);
}

// Pads with blanks on the left to `width`. With seven decimals, 35.1234567 fills the 10 of a
// latitude and 139.1234567 the 11 of a longitude, while 5.5 at width 10 becomes " 5.5000000".
std::string fixed(double value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.7f", width, value);
  return text;
}

TEST_P(DriverOnFiles, RailconvsOutputsComeBackThroughOgr2ogr) {
  RailconvOutputs railconv = export_test::runRailconv(folder(), GetParam().fileName);
  fs::remove(input());  // the track files and station.pot alone
  ASSERT_EQ(railconv.status, 0) << railconv.errors;
  ASSERT_FALSE(railconv.tracks.empty());
  for (const auto& [file, segments] : railconv.tracks) {
    ToolResult gpx = ogr2ogr("GPX", "out.gpx", file, folder());
    ASSERT_EQ(gpx.status, 0) << file << ": " << gpx.err;
    EXPECT_EQ(gpx.err, "") << file;
    GDALDatasetUniquePtr back(GDALDataset::Open((folder() / "out.gpx").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(back) << file;
    // A track a segment that holds points, each of one part.
    std::vector<TrackSegment> withPoints;
    // Summed over all segments, to be met by the waypoints further down: each point comes back
    // there as well as in its track.
    size_t points = 0;
    for (const TrackSegment& segment : segments) {
      if (!segment.empty()) withPoints.push_back(segment);
      points += segment.size();
    }
    OGRLayer& tracks = *back->GetLayerByName("tracks");
    ASSERT_EQ(static_cast<size_t>(tracks.GetFeatureCount()), withPoints.size()) << file;
    for (size_t s = 0; s < withPoints.size(); ++s) {
      std::unique_ptr<OGRFeature> track(tracks.GetNextFeature());
      ASSERT_TRUE(track && track->GetGeometryRef()) << file;
      EXPECT_STREQ(track->GetFieldAsString("src"), file.c_str());
      const OGRMultiLineString* parts = track->GetGeometryRef()->toMultiLineString();
      ASSERT_EQ(parts->getNumGeometries(), 1) << file;
      const OGRLineString* part = parts->getGeometryRef(0);
      ASSERT_EQ(static_cast<size_t>(part->getNumPoints()), withPoints[s].size()) << file;
      for (size_t p = 0; p < withPoints[s].size(); ++p) {
        // Compared as text in the form railconv wrote, so the digits and the padding must agree,
        // not just the nearest double.
        EXPECT_EQ(fixed(part->getY(static_cast<int>(p)), 10), withPoints[s][p].lat) << file;
        EXPECT_EQ(fixed(part->getX(static_cast<int>(p)), 11), withPoints[s][p].lon) << file;
      }
    }
    EXPECT_EQ(static_cast<size_t>(back->GetLayerByName("waypoints")->GetFeatureCount()), points)
        << file;
    // The data set is closed before its file is removed, and the file is removed because the next
    // track file is converted to the same name.
    back.reset();
    fs::remove(folder() / "out.gpx");
  }

  ToolResult geojson = ogr2ogr("GeoJSON", "stations.geojson", "station.pot", folder());
  ASSERT_EQ(geojson.status, 0) << geojson.err;
  EXPECT_EQ(geojson.err, "");
  GDALDatasetUniquePtr back(
      GDALDataset::Open((folder() / "stations.geojson").c_str(), GDAL_OF_VECTOR));
  ASSERT_TRUE(back);
  OGRLayer& stations = *back->GetLayer(0);
  ASSERT_EQ(static_cast<size_t>(stations.GetFeatureCount()), railconv.stations.size());
  for (const export_test::PotStation& want : railconv.stations) {
    std::unique_ptr<OGRFeature> got(stations.GetNextFeature());
    // GeoJSON holds UTF-8, so the label railconv wrote is converted before comparing.
    EXPECT_EQ(got->GetFieldAsString("label"), Utf8Text(TextRule::console).utf8Of(want.label));
    const OGRPoint* at = got->GetGeometryRef()->toPoint();
    // A degree has 36000 tenths of a second: 38°10'10.8" is 1368000 + 6000 + 108 = 1374108.
    // Rounding takes up the small loss from writing degrees as decimals.
    EXPECT_EQ(std::lround(at->getY() * 36000), want.latTenths);
    EXPECT_EQ(std::lround(at->getX() * 36000), want.lonTenths);
  }
}

// The case's name becomes the end of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, DriverOnFiles, fourInputs(),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace railconv::driver_test
