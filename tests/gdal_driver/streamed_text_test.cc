// Track files and station.pot of any size are read from the file as features are asked for:
// the features, their order, their count and extent, the warnings with their line numbers and
// reads by FID in any order are those of the whole-file readers, over files that cross the
// readings' marks, their blocks and the longest kept line, change units part way, and end
// without a row end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "gdal_driver/station_pot_text.h"
#include "gdal_driver/track_file_text.h"
#include "gdal_driver/vsi_lines.h"
#include "tests/gdal_driver/gdal_session.h"

namespace railconv::driver_test {
namespace {

std::string degrees(char positive, char negative, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%.7f", value < 0 ? negative : positive, std::abs(value));
  return text;
}

// A track file of `segments` segments of the given sizes in points, every other one in
// degrees and minutes, with a bad line, a line longer than any kept, CR LF and LF rows, and
// no row end after its last point.
std::string bigTrackFile(const std::vector<int>& segments) {
  std::string bytes = "H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\nH  COORDINATE SYSTEM\r\n";
  int point = 0;
  for (size_t s = 0; s < segments.size(); ++s) {
    bool minutes = s % 2 == 1;
    bytes += minutes ? "U  LAT LON DM\n" : "U  LAT LON DEG\r\n";
    // \x96\xBC = 名, a Shift-JIS name
    bytes += "H  \x96\xBC(" + std::to_string(s + 1) + ")\r\n\r\nH  LATITUDE    LONGITUDE\r\n";
    for (int i = 0; i < segments[s]; ++i, ++point) {
      double lat = 35 + (point % 997) * 1e-4;
      double lon = 139 + (point % 1009) * 1e-4;
      if (minutes) {
        lat = 3500 + (point % 997) * 1e-3;
        lon = 13900 + (point % 1009) * 1e-3;
      }
      bytes += "T  " + degrees('N', 'S', lat) + " " + degrees('E', 'W', lon);
      if (point % 3 == 0) bytes += " 01-JAN-95 00:00:0" + std::to_string(point % 10) + " 12.5";
      bytes += point % 2 == 0 ? "\r\n" : "\n";
      if (point == 5000) bytes += "T  not a point\r\n";
      if (point == 9000) bytes += "X" + std::string(kLongestTextLine + 70000, 'y') + "\r\n";
    }
  }
  bytes.resize(bytes.size() - (bytes.ends_with("\r\n") ? 2 : 1));
  return bytes;
}

std::string bigStationPot(int points) {
  std::string bytes = "DAT=WGS84\r\n";
  for (int i = 0; i < points; ++i) {
    // 名 and a "/" in the label
    bytes += "ORD=POI/tex=\x96\xBC/" + std::to_string(i) + "/ido=038'10'" +
             std::to_string(10 + i % 40) +
             "'8/kei=140'53'30'1/alt=-1/col=" + std::to_string(i % 16) +
             "/pda=01-JAN-95/pti=00:00:00\r\n";
    if (i == 4095) bytes += "ORD=POI/tex=lost\r\n";
    if (i == 6000) bytes += "\r\nDAT=Tokyo mean/Bessel 1841/739.845/0.10037485/-146/507/681\r\n";
  }
  return bytes;
}

struct ExpectedPoint {
  double x = 0, y = 0;
  std::string text;  // the name or label field, UTF-8
};

// The layer's features by FID `fid`, from 1.
ExpectedPoint pointOf(OGRFeature& feature, const char* field) {
  const OGRPoint* point = feature.GetGeometryRef()->toPoint();
  return {point->getX(), point->getY(), feature.GetFieldAsString(field)};
}

void expectSamePoints(OGRLayer& layer, const char* field, const std::vector<ExpectedPoint>& all) {
  ASSERT_EQ(layer.GetFeatureCount(), static_cast<GIntBig>(all.size()));
  OGREnvelope extent;
  ASSERT_EQ(layer.GetExtent(&extent, TRUE), OGRERR_NONE);
  double minX = all[0].x, maxX = all[0].x, minY = all[0].y, maxY = all[0].y;
  size_t i = 0;
  layer.ResetReading();
  for (auto& feature : layer) {
    ASSERT_LT(i, all.size());
    ExpectedPoint read = pointOf(*feature, field);
    EXPECT_EQ(feature->GetFID(), static_cast<GIntBig>(i + 1));
    ASSERT_EQ(read.x, all[i].x) << "point " << i;
    ASSERT_EQ(read.y, all[i].y) << "point " << i;
    ASSERT_EQ(read.text, all[i].text) << "point " << i;
    minX = std::min(minX, read.x), maxX = std::max(maxX, read.x);
    minY = std::min(minY, read.y), maxY = std::max(maxY, read.y);
    ++i;
  }
  EXPECT_EQ(i, all.size());
  EXPECT_EQ(extent.MinX, minX);
  EXPECT_EQ(extent.MaxX, maxX);
  EXPECT_EQ(extent.MinY, minY);
  EXPECT_EQ(extent.MaxY, maxY);
  // By FID, back and forth, over the marks, and the same one twice.
  std::mt19937 random(27);
  std::vector<GIntBig> fids = {1, static_cast<GIntBig>(all.size()), 4096, 4097, 4097, 2};
  for (int k = 0; k < 40; ++k) fids.push_back(1 + static_cast<GIntBig>(random() % all.size()));
  for (GIntBig fid : fids) {
    std::unique_ptr<OGRFeature> feature(layer.GetFeature(fid));
    ASSERT_TRUE(feature) << fid;
    ExpectedPoint read = pointOf(*feature, field);
    const ExpectedPoint& expected = all[static_cast<size_t>(fid - 1)];
    EXPECT_EQ(read.x, expected.x) << fid;
    EXPECT_EQ(read.y, expected.y) << fid;
    EXPECT_EQ(read.text, expected.text) << fid;
  }
  EXPECT_FALSE(std::unique_ptr<OGRFeature>(layer.GetFeature(0)));
  EXPECT_FALSE(std::unique_ptr<OGRFeature>(layer.GetFeature(all.size() + 1)));
}

std::vector<std::string> skippedWarnings(const std::string& path,
                                         const std::vector<SkippedLine>& skipped) {
  std::vector<std::string> warnings;
  for (const SkippedLine& line : skipped) {
    warnings.push_back(path + ": line " + std::to_string(line.number) + ": " + line.reason +
                       ", skipped");
  }
  return warnings;
}

TEST(StreamedTextFiles, TrackFileReadsAsTheWholeFileReader) {
  registerDrivers();
  // Segments across the marks (every 4,096 points or segments), one without points, one of one
  // point, and more segments than a mark spans.
  std::vector<int> many(9000, 2);
  many[4095] = 0;
  const std::vector<std::vector<int>> shapes = {{10000}, {37, 4096, 0, 1, 5000, 900}, many};
  for (const std::vector<int>& shape : shapes) {
    std::string bytes = bigTrackFile(shape);
    TrackFileContent content = readTrackFile(bytes);
    MemoryFile file("/vsimem/big.trk", bytes);
    GdalMessages messages;
    GDALDatasetUniquePtr dataSet = openWithDriver(file.path());
    ASSERT_TRUE(dataSet);
    EXPECT_EQ(messages.texts(CE_Warning), skippedWarnings(file.path(), content.skipped));
    std::vector<ExpectedPoint> all;
    struct Part {
      std::string name;
      GIntBig number;
      std::vector<ExpectedPoint> points;
    };
    std::vector<Part> parts;
    for (size_t s = 0; s < content.segments.size(); ++s) {
      const TrackSegmentRows& segment = content.segments[s];
      std::string name = "\xE5\x90\x8D" + segment.name.substr(2);  // 名 in UTF-8
      if (!segment.points.empty()) parts.push_back({name, static_cast<GIntBig>(s + 1), {}});
      for (const TrackPointRow& row : segment.points) {
        all.push_back({row.lon, row.lat, name});
        parts.back().points.push_back(all.back());
      }
    }
    ASSERT_EQ(all.size(), static_cast<size_t>(std::accumulate(shape.begin(), shape.end(), 0)));
    OGRLayer& points = *dataSet->GetLayerByName("points");
    expectSamePoints(points, "name", all);
    std::unique_ptr<OGRFeature> timed(points.GetFeature(4));
    EXPECT_STREQ(timed->GetFieldAsString("time"), "1995/01/01 00:00:03+00");
    EXPECT_EQ(timed->GetFieldAsDouble("ele"), 12.5);

    // The track, a feature a segment with points: in order, then by FID back and forth.
    OGRLayer& track = *dataSet->GetLayerByName("track");
    ASSERT_EQ(track.GetFeatureCount(), static_cast<GIntBig>(parts.size()));
    auto expectPart = [&](OGRFeature* feature, size_t p) {
      ASSERT_TRUE(feature) << "part " << p;
      EXPECT_EQ(feature->GetFID(), static_cast<GIntBig>(p + 1));
      EXPECT_EQ(feature->GetFieldAsString("name"), parts[p].name) << "part " << p;
      EXPECT_EQ(feature->GetFieldAsInteger64("number"), parts[p].number) << "part " << p;
      const OGRMultiLineString* lines = feature->GetGeometryRef()->toMultiLineString();
      ASSERT_EQ(lines->getNumGeometries(), 1) << "part " << p;
      const OGRLineString* line = lines->getGeometryRef(0);
      ASSERT_EQ(line->getNumPoints(), static_cast<int>(parts[p].points.size())) << "part " << p;
      for (int i = 0; i < line->getNumPoints(); ++i) {
        ASSERT_EQ(line->getX(i), parts[p].points[i].x) << "part " << p << " point " << i;
        ASSERT_EQ(line->getY(i), parts[p].points[i].y) << "part " << p << " point " << i;
      }
    };
    size_t p = 0;
    for (auto& feature : track) expectPart(feature.get(), p++);
    EXPECT_EQ(p, parts.size());
    std::mt19937 random(27);
    std::vector<size_t> reads = {parts.size() - 1, 0, parts.size() / 2, parts.size() / 2};
    for (int k = 0; k < 20; ++k) reads.push_back(random() % parts.size());
    for (size_t read : reads) {
      expectPart(std::unique_ptr<OGRFeature>(track.GetFeature(read + 1)).get(), read);
    }
    EXPECT_FALSE(std::unique_ptr<OGRFeature>(track.GetFeature(parts.size() + 1)));
  }
}

TEST(StreamedTextFiles, StationPotReadsAsTheWholeFileReader) {
  registerDrivers();
  std::string bytes = bigStationPot(9000);
  StationPotContent content = readStationPot(bytes);
  MemoryFile file("/vsimem/station.pot", bytes);
  GdalMessages messages;
  GDALDatasetUniquePtr dataSet = openWithDriver(file.path());
  ASSERT_TRUE(dataSet);
  EXPECT_EQ(messages.texts(CE_Warning), skippedWarnings(file.path(), content.skipped));
  ASSERT_EQ(content.skipped.size(), 1u);
  // The datum the whole file gives: its last DAT line's.
  EXPECT_EQ(dataSet->GetLayer(0)->GetSpatialRef()->GetAuthorityCode(nullptr), std::string("4301"));
  std::vector<ExpectedPoint> all;
  for (const PotPoint& row : content.points) {
    all.push_back({row.lon, row.lat, "\xE5\x90\x8D" + row.label.substr(2)});
  }
  ASSERT_EQ(all.size(), 9000u);
  EXPECT_EQ(all[12].text, "\xE5\x90\x8D/12");
  expectSamePoints(*dataSet->GetLayer(0), "label", all);
}

}  // namespace
}  // namespace railconv::driver_test
