// The driver in this process: the datum of a railway data file and its override, the faults
// of a railway data file as railconv's failure lines, GDAL's generic filters over the layers,
// and railconv's outputs with their datum lines and their unreadable lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "input/record_layout.h"
#include "tests/e2e/small_network.h"
#include "tests/export/railconv_outputs.h"
#include "tests/gdal_driver/gdal_session.h"
#include "tests/gis/tool_run.h"

namespace railconv::driver_test {
namespace {

namespace fs = std::filesystem;
using gis_test::readFileBytes;
using gis_test::ScratchFolder;

// 0 stands for a layer without a spatial reference as well as for one without an authority code,
// which lets a test expect "no known datum" as a plain number.
int epsgOfLayer(GDALDataset& dataSet, int layer) {
  const OGRSpatialReference* srs = dataSet.GetLayer(layer)->GetSpatialRef();
  if (srs == nullptr) return 0;
  const char* code = srs->GetAuthorityCode(nullptr);
  return code ? std::atoi(code) : 0;
}

std::string sampleBytes() {
  return readFileBytes(RAILCONV_SAMPLE);
}

TEST(RailwayDataSet, DatumFromTheNameUnlessTheOpenOptionSaysOtherwise) {
  registerDrivers();
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int epsg;
  };
  // The bytes are the same in each case, so only the name or the option can change the result:
  // "2K" in the name gives WGS 84, and DATUM wins over the name in both directions, in lower case
  // too.
  const std::vector<Case> cases = {
      {"/vsimem/rail.txt", {}, 4301},
      {"/vsimem/rail2K.txt", {}, 4326},
      {"/vsimem/rail.txt", {"DATUM=WGS84"}, 4326},
      {"/vsimem/rail2K.txt", {"DATUM=tokyo"}, 4301},
  };
  for (const Case& c : cases) {
    // Declared before the data set and so destroyed after it: the file stays in place for as long
    // as the data set is open.
    MemoryFile file(c.name, sampleBytes());
    GDALDatasetUniquePtr dataSet = openWithDriver(file.path(), c.options);
    ASSERT_TRUE(dataSet) << c.name;
    ASSERT_EQ(dataSet->GetLayerCount(), 4);
    for (int layer = 0; layer < 4; ++layer) EXPECT_EQ(epsgOfLayer(*dataSet, layer), c.epsg);
    const OGRSpatialReference* srs = dataSet->GetLayer(0)->GetSpatialRef();
    // EPSG:4301 and EPSG:4326 define latitude as their first axis. The mapping {2, 1} says that x
    // holds the second axis, longitude, and y the first.
    EXPECT_EQ(srs->GetDataAxisToSRSAxisMapping(), (std::vector<int>{2, 1})) << "longitude first";
  }
  MemoryFile file("/vsimem/rail.txt", sampleBytes());
  GdalMessages messages;
  // An unknown datum must refuse the open, not fall back to the one the name implies.
  EXPECT_FALSE(openWithDriver(file.path(), {"DATUM=JGD2000"}));
  EXPECT_EQ(messages.texts(CE_Failure),
            std::vector<std::string>{"DATUM=JGD2000: the datum is TOKYO or WGS84"});
}

TEST(RailwayDataSet, LayersTakeGdalsFiltersAndRandomReads) {
  registerDrivers();
  GDALDatasetUniquePtr dataSet = openWithDriver(RAILCONV_SAMPLE);
  ASSERT_TRUE(dataSet);
  std::vector<std::string> names;
  for (OGRLayer* layer : dataSet->GetLayers()) names.push_back(layer->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"stations", "routes", "lines", "links"}));
  OGRLayer& stations = *dataSet->GetLayerByName("stations");
  EXPECT_TRUE(stations.TestCapability(OLCFastFeatureCount));
  EXPECT_TRUE(stations.TestCapability(OLCRandomRead));
  EXPECT_TRUE(stations.TestCapability(OLCStringsAsUTF8));
  EXPECT_FALSE(stations.TestCapability(OLCSequentialWrite));
  EXPECT_EQ(stations.GetFeatureCount(), 13);

  OGREnvelope all;
  ASSERT_EQ(stations.GetExtent(&all), OGRERR_NONE);
  EXPECT_NEAR(all.MinX, 140.879806, 1e-6);
  EXPECT_NEAR(all.MaxY, 38.3905, 1e-6);

  // With a filter set, the count has to come from testing features, so the fast count is no longer
  // offered. The bounds below show that the filter lets some stations through and holds others
  // back.
  ASSERT_EQ(stations.SetAttributeFilter("in_ledger = 0"), OGRERR_NONE);
  EXPECT_FALSE(stations.TestCapability(OLCFastFeatureCount));
  GIntBig unlisted = stations.GetFeatureCount();
  EXPECT_GT(unlisted, 0);
  EXPECT_LT(unlisted, 13);
  stations.ResetReading();
  for (auto& feature : stations) EXPECT_EQ(feature->GetFieldAsInteger("in_ledger"), 0);
  // Cleared so that the spatial filter below acts alone.
  stations.SetAttributeFilter(nullptr);

  // 名取駅 and 美田園駅 alone lie south of 38.2 and west of 140.9.
  stations.SetSpatialFilterRect(140.87, 38.13, 140.90, 38.20);
  EXPECT_FALSE(stations.TestCapability(OLCFastFeatureCount));
  EXPECT_EQ(stations.GetFeatureCount(), 2);
  OGREnvelope south;
  // The extent follows the spatial filter here: its top falls below 38.2, where the unfiltered
  // layer reached 38.3905.
  ASSERT_EQ(stations.GetExtent(&south), OGRERR_NONE);
  EXPECT_LT(south.MaxY, 38.2);
  stations.SetSpatialFilter(nullptr);

  // Feature ids count from 1 in reading order, so id 2 must equal the second feature read in
  // sequence. With 13 stations, 0 and 14 are the ids just outside the range.
  std::unique_ptr<OGRFeature> second(stations.GetFeature(2));
  ASSERT_TRUE(second);
  // Sequential reading restarts here, so that neither the earlier reads nor the random read affect
  // which feature comes first.
  stations.ResetReading();
  std::unique_ptr<OGRFeature> first(stations.GetNextFeature());
  std::unique_ptr<OGRFeature> next(stations.GetNextFeature());
  EXPECT_TRUE(next->Equal(second.get()));
  EXPECT_FALSE(stations.GetFeature(0));
  EXPECT_FALSE(stations.GetFeature(14));
}

// A railway data file railconv stops on: railconv's failure line (or its capacity limit) as
// GDAL's error, no data set, and the folder as it was.
TEST(RailwayDataSet, FaultsAreRailconvsFailureLines) {
  registerDrivers();
  e2e::RailwayFile network = e2e::smallNetwork();
  std::string whole = network.bytes();
  std::string badDigit = whole;
  // A letter in the longitude of the first node, after its first column.
  badDigit[badDigit.find(record_layout::kNodeRecord.tag) +
           record_layout::kNodeRecord[record_layout::NodeField::longitude].offset() + 1] = 'x';
  e2e::RailwayFile tooManyReferences = network;
  // One line names the same pair of keys 1501 times, to run into the capacity limit whose message
  // is put together below.
  tooManyReferences.lines[0].references.assign(1501, {1001, 2001});
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Works on a copy, so the network shared by the cases keeps its own header row.
  auto withCounts = [&network](std::string counts) {
    e2e::RailwayFile file = network;
    file.headerRow = std::move(counts);
    return file.bytes();
  };
  const std::vector<Case> cases = {
      // Counts that railconv cannot read, before nodes that it can.
      {"a quoted count", withCounts("'0' 2 5 4 1 0 2")},
      {"a tab in the counts", withCounts("0 2\t5 4 1 0 2")},
      {"a doubled CR after the counts", withCounts("0 2 5 4 1 0 2\r")},
      {"a count too large", withCounts("0 2 5 4 1 0 99999999999")},
      {"cut in the links", whole.substr(0, whole.find("LN ") - 20)},
      {"cut in the nodes", whole.substr(0, whole.find("LK ") - 3)},
      {"bad digit", badDigit},
      {"npe over NNPE", tooManyReferences.bytes()},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before railconv starts. Binary mode keeps the CRs as the case wrote them.
    std::ofstream(folder / "rail.txt", std::ios::binary) << c.bytes;
    export_test::RailconvOutputs railconv = export_test::runRailconv(folder.path(), "rail.txt");
    // railconv itself has to reject the file, or there would be no failure line to hold the driver
    // to.
    ASSERT_NE(railconv.status, 0) << c.name;
    // Clears away what railconv wrote, so that the folder listing after the open shows only what
    // the driver did.
    for (const std::string& name : folder.names()) {
      if (name != "rail.txt") fs::remove_all(folder / name);
    }
    std::string expected;
    // Status 1 is the capacity stop, for which the test builds the expected text itself. For other
    // failures railconv's own error output is the expected text, less its closing CR LF.
    if (railconv.status == 1) {
      expected = "railconv: " + (folder / "rail.txt").string() +
                 ": stopped at a capacity limit: npe over NNPE 1501";
    } else {
      ASSERT_TRUE(railconv.errors.ends_with("\r\n")) << railconv.errors;
      expected = railconv.errors.substr(0, railconv.errors.size() - 2);
    }
    GdalMessages messages;
    EXPECT_FALSE(openWithDriver((folder / "rail.txt").string())) << c.name;
    // The whole list is compared, so a second failure message fails the case as much as a wrong
    // one.
    EXPECT_EQ(messages.texts(CE_Failure), std::vector<std::string>{expected}) << c.name;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"rail.txt"}) << c.name;
    EXPECT_EQ(readFileBytes(folder / "rail.txt"), c.bytes) << c.name;
  }
}

TEST(RailwayDataSet, OpensOnlyToRead) {
  registerDrivers();
  // The null-terminated list limits the open to this driver, so no other one can accept the file
  // in its place.
  const char* const drivers[] = {"Railway", nullptr};
  GdalMessages messages;
  GDALDatasetUniquePtr dataSet(GDALDataset::Open(RAILCONV_SAMPLE, GDAL_OF_VECTOR | GDAL_OF_UPDATE,
                                                 drivers, nullptr, nullptr));
  EXPECT_FALSE(dataSet);
  // GDAL may report a failure of its own for the refused update, but no message may name the
  // driver.
  for (const std::string& text : messages.texts(CE_Failure)) {
    EXPECT_EQ(text.find("Railway"), std::string::npos) << text;
  }
  EXPECT_TRUE(openWithDriver(RAILCONV_SAMPLE));
}

TEST(TextDataSets, TrackFileAsTrackAndPoints) {
  registerDrivers();
  MemoryFile file("/vsimem/21a.trk",
                  "H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\nH  COORDINATE SYSTEM\r\n"
                  "U  LAT LON DEG\r\n\r\nH  R DATUM                IDX DA            DF\r\n"
                  "M  G Tokyo                116 +7.398450e+02 +1.003748e-05\r\n\r\n"
                  "H  A(0001)\r\n\r\nH  LATITUDE    LONGITUDE\r\n"
                  "T  N35.5000000 E139.2500000 01-JAN-95 12:34:56\r\n"
                  "T  N35.6000000 E139.3500000\r\n"
                  "T  here is no point\r\n"
                  "\r\nH  A(0002)\r\n\r\nH  LATITUDE    LONGITUDE\r\n"
                  "T  N36.0000000 E140.0000000\r\n");
  GdalMessages messages;
  GDALDatasetUniquePtr dataSet = openWithDriver(file.path());
  ASSERT_TRUE(dataSet);
  // The bad row is the file's fifteenth, blank rows counted. It costs a warning and that one
  // point, not the open.
  EXPECT_EQ(messages.texts(CE_Warning),
            std::vector<std::string>{"/vsimem/21a.trk: line 15: not a track point, skipped"});
  ASSERT_EQ(dataSet->GetLayerCount(), 2);
  EXPECT_EQ(epsgOfLayer(*dataSet, 0), 4301);
  // The points first, as GPX holds them, then the track.
  EXPECT_STREQ(dataSet->GetLayer(0)->GetName(), "points");
  // A feature a segment, named by its header, numbered as in the file.
  OGRLayer& track = *dataSet->GetLayerByName("track");
  ASSERT_EQ(track.GetFeatureCount(), 2);
  struct Segment {
    const char* name;
    GIntBig number;
    const char* wkt;
  };
  // WKT puts longitude first. The second segment has a single point and is still a feature, with a
  // line of one vertex.
  const Segment segments[] = {{"A(0001)", 1, "MULTILINESTRING ((139.25 35.5,139.35 35.6))"},
                              {"A(0002)", 2, "MULTILINESTRING ((140 36))"}};
  for (const Segment& want : segments) {
    std::unique_ptr<OGRFeature> segment(track.GetNextFeature());
    ASSERT_TRUE(segment) << want.name;
    EXPECT_STREQ(segment->GetFieldAsString("name"), want.name);
    EXPECT_EQ(segment->GetFieldAsInteger64("number"), want.number);
    EXPECT_STREQ(segment->GetFieldAsString("src"), "21a.trk");
    EXPECT_STREQ(segment->GetFieldAsString("desc"),
                 "M  G Tokyo                116 +7.398450e+02 +1.003748e-05");
    EXPECT_EQ(segment->GetGeometryRef()->exportToWkt(), want.wkt);
  }
  EXPECT_FALSE(std::unique_ptr<OGRFeature>(track.GetNextFeature()));
  // One track without segment headers, as older writers wrote it: named by the file.
  MemoryFile old("/vsimem/old.trk",
                 "H  SOFTWARE NAME & VERSION\nU  LAT LON DEG\nT  N35.0000000 E139.0000000\n"
                 "T  N35.5000000 E139.5000000\n");
  // This file has bare LF line ends and no column header either; its points still form one
  // segment, numbered 1.
  GDALDatasetUniquePtr oldSet = openWithDriver(old.path());
  ASSERT_TRUE(oldSet);
  OGRLayer& oldTrack = *oldSet->GetLayerByName("track");
  ASSERT_EQ(oldTrack.GetFeatureCount(), 1);
  std::unique_ptr<OGRFeature> whole(oldTrack.GetNextFeature());
  EXPECT_STREQ(whole->GetFieldAsString("name"), "old.trk");
  EXPECT_EQ(whole->GetFieldAsInteger("number"), 1);
  EXPECT_EQ(whole->GetGeometryRef()->exportToWkt(), "MULTILINESTRING ((139 35,139.5 35.5))");

  OGRLayer& points = *dataSet->GetLayerByName("points");
  ASSERT_EQ(points.GetFeatureCount(), 3);
  // Point ids run on across segments: 1 and 2 belong to A(0001), 3 to A(0002). The skipped row
  // takes no id.
  std::unique_ptr<OGRFeature> timed(points.GetFeature(1));
  EXPECT_STREQ(timed->GetFieldAsString("name"), "A(0001)");
  EXPECT_STREQ(timed->GetFieldAsString("time"), "1995/01/01 12:34:56+00");
  EXPECT_EQ(points.GetLayerDefn()->GetFieldIndex("ele"), -1) << "no altitudes in the file";
  std::unique_ptr<OGRFeature> untimed(points.GetFeature(3));
  EXPECT_STREQ(untimed->GetFieldAsString("name"), "A(0002)");
  // A row without a time leaves the field unset or null, not filled with a default.
  EXPECT_FALSE(untimed->IsFieldSetAndNotNull(untimed->GetFieldIndex("time")));

  // The option also overrides a datum stated inside the file, here the Tokyo of its M row.
  GDALDatasetUniquePtr wgs84 = openWithDriver(file.path(), {"DATUM=WGS84"});
  EXPECT_EQ(epsgOfLayer(*wgs84, 0), 4326);
}

TEST(TextDataSets, StationPotAsPointsWithTheirDatum) {
  registerDrivers();
  // 名取駅
  const std::string label = "\x96\xBC\x8E\xE6\x89\x77";
  struct Case {
    std::string datumLine;
    int epsg;
  };
  // A datum line with an unknown name still opens the file, but the layer gets no EPSG code and a
  // second warning is given.
  for (const Case& c : std::vector<Case>{
           {e2e::kTokyoDatumLine, 4301}, {"DAT=WGS84\n", 4326}, {"DAT=Bessel\n", 0}}) {
    MemoryFile file("/vsimem/station.pot",
                    c.datumLine + "ORD=POI/tex=" + label +
                        "/ido=038'10'17'8/kei=140'53'30'1/alt=-1/col=12/pda=01-JAN-95/"
                        "pti=00:00:00\r\n\r\nORD=POI/tex=x\r\n");
    GdalMessages messages;
    GDALDatasetUniquePtr dataSet = openWithDriver(file.path());
    ASSERT_TRUE(dataSet);
    EXPECT_EQ(epsgOfLayer(*dataSet, 0), c.epsg);
    std::vector<std::string> warnings = messages.texts(CE_Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "/vsimem/station.pot: line 4: a point without a position, skipped");
    EXPECT_EQ(warnings.size(), c.epsg == 0 ? 2u : 1u) << "an unknown datum is warned of";
    OGRLayer& stations = *dataSet->GetLayer(0);
    ASSERT_EQ(stations.GetFeatureCount(), 1);
    std::unique_ptr<OGRFeature> station(stations.GetNextFeature());
    // The label is Shift-JIS in the file and UTF-8 in the field.
    EXPECT_STREQ(station->GetFieldAsString("label"), "\xE5\x90\x8D\xE5\x8F\x96\xE9\xA7\x85");
    EXPECT_EQ(station->GetFieldAsInteger("col"), 12);
    const OGRPoint* at = station->GetGeometryRef()->toPoint();
    // One degree is 36000 tenths of a second. 10'17'8 is (10 * 60 + 17) * 10 + 8 = 6178 of them,
    // and 53'30'1 is 32101.
    EXPECT_NEAR(at->getY(), 38 + 6178 / 36000.0, 1e-12);
    EXPECT_NEAR(at->getX(), 140 + 32101 / 36000.0, 1e-12);
  }
}

}  // namespace
}  // namespace railconv::driver_test
