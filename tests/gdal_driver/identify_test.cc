// The driver tells its three formats by their content, whatever their names, and claims no
// other file: the exports of the sample in GDAL's formats, this project's README, manual pages
// and sources, small files of other text formats, an empty file and binary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/e2e/small_network.h"
#include "tests/gdal_driver/gdal_session.h"
#include "tests/gis/tool_run.h"

namespace railconv::driver_test {
namespace {

namespace fs = std::filesystem;
using gis_test::readFileBytes;
using gis_test::runTool;
using gis_test::ScratchFolder;
using gis_test::ToolResult;

bool claimed(const fs::path& path) {
  const char* const drivers[] = {"Railway", nullptr};
  return GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR, drivers, nullptr) != nullptr;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Identify, TellsItsFormatsByContentWhateverTheirNames) {
  registerDrivers();
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult run = runTool({RAILCONV_BINARY}, "sample.txt\n", folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  int trackFiles = 0;
  for (const std::string& name : folder.names()) {
    std::string bytes = readFileBytes(folder / name);
    RailwayFileKind expected = name == "sample.txt"     ? RailwayFileKind::railwayData
                               : name == "station.pot"  ? RailwayFileKind::stationPot
                               : name.ends_with(".trk") ? RailwayFileKind::trackFile
                                                        : RailwayFileKind::none;
    trackFiles += expected == RailwayFileKind::trackFile;
    EXPECT_EQ(railwayFileKindOf(bytes), expected) << name;
    // Under another name, the same.
    writeBytes(folder / "renamed.dat", bytes);
    EXPECT_EQ(claimed(folder / "renamed.dat"), expected != RailwayFileKind::none) << name;
  }
  EXPECT_EQ(trackFiles, 5);
}

// Every form of the title and counts that railconv's own readers take (list-directed values:
// commas, nulls, repeats, a slash, values over rows, quoted titles over rows, blank rows) and a
// first node row that railconv reads short: railconv converts each, and the driver claims and
// opens each.
TEST(Identify, ClaimsEveryStartThatRailconvConverts) {
  registerDrivers();
  const e2e::RailwayFile network = e2e::smallNetwork();  // counts "0 2 5 4 1 0 2"
  auto withStart = [&network](std::string title, std::string counts) {
    e2e::RailwayFile file = network;
    file.title = std::move(title);
    file.headerRow = std::move(counts);
    return file.bytes();
  };
  std::string whole = network.bytes();
  size_t node = whole.find("ND ");
  std::string shortNode = whole.substr(0, node) + "ND     " + whole.substr(whole.find('\r', node));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"commas", withStart("TESTDATA", "0,2,5,4,1,0,2")},
      {"commas and blanks", withStart("TESTDATA", "0 , 2 ,5, 4,1 ,0, 2")},
      {"more values, then a slash", withStart("TESTDATA", "0 2 5 4 1 0 2 99 100 / more")},
      {"a repeat", withStart("TESTDATA", "2*0 2 5 4 1 0 2")},
      {"nulls at the end", withStart("TESTDATA", "0 2 5 4 1 0 2 , ,")},
      {"points, exponents, signs", withStart("TESTDATA", "0.9 2.0 5e0 4D0 +1 -0 2")},
      {"counts over two rows", withStart("TESTDATA", "0 2 5\r\n4 1 0 2")},
      {"a blank row before the counts", withStart("TESTDATA", "\r\n0 2 5 4 1 0 2")},
      {"a tab after the last count", withStart("TESTDATA", "0 2 5 4 1 0 2 \t#")},
      {"a quoted title", withStart("'A, quoted / title'", "0 2 5 4 1 0 2")},
      {"a quoted title over two rows", withStart("'a title over\r\ntwo rows'", "0 2 5 4 1 0 2")},
      {"a blank row before the title", withStart("\r\n  TESTDATA", "0 2 5 4 1 0 2")},
      {"rows ending in LF",
       [&] {
         std::string lf = whole;
         std::erase(lf, '\r');
         return lf;
       }()},
      {"a first node row cut short", shortNode},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    writeBytes(folder / "rail.txt", c.bytes);
    ToolResult run = runTool({RAILCONV_BINARY}, "rail.txt\n", folder.path());
    ASSERT_EQ(run.status, 0) << c.name << ": railconv converts it\n" << run.err;
    EXPECT_TRUE(claimed(folder / "rail.txt")) << c.name;
    GdalMessages messages;
    EXPECT_TRUE(openWithDriver((folder / "rail.txt").string())) << c.name;
    EXPECT_EQ(railwayFileKindOf(c.bytes, true), RailwayFileKind::railwayData) << c.name;
  }
}

// Files that are no railway data file, track file or station.pot, made here or found in the
// source tree.
std::vector<fs::path> otherFiles(const ScratchFolder& folder) {
  std::vector<fs::path> files;
  auto add = [&](const std::string& name, const std::string& bytes) {
    writeBytes(folder / name, bytes);
    files.push_back(folder / name);
  };
  add("empty.txt", "");
  add("blank.txt", "\n\n   \r\n");
  add("numbers.csv", "a,b,c,d,e,f,g\n1,2,3,4,5,6,7\n8,9,10,11,12,13,14\n");
  add("points.csv", "WKT,name\n\"POINT (139 35)\",x\n");
  add("one.geojson", R"({"type":"FeatureCollection","features":[]})");
  add("gpx.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg/></trk></gpx>\n");
  add("kml.kml", "<?xml version=\"1.0\"?>\n<kml><Document/></kml>\n");
  add("counts.txt", "title\n1 2 3\n");
  add("short.txt", "title only, no counts\n");
  std::string bytes(4096, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 256);
  add("binary.bin", bytes);
  std::mt19937 random(24);
  for (char& byte : bytes) byte = static_cast<char>(random());
  add("random.bin", bytes);
  // What the export writes for the sample, in formats GDAL reads.
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  for (std::string output : {"s.gpkg", "s.gpx", "s.kml", "s.geojson", "s.csv", "s.svg", "s.html"}) {
    ToolResult exported =
        runTool({RAILCONV_EXPORT_BINARY, "sample.txt", output}, "", folder.path());
    EXPECT_EQ(exported.status, 0) << output << ": " << exported.err;
    if (fs::is_directory(folder / output)) {
      for (const auto& entry : fs::directory_iterator(folder / output)) files.push_back(entry);
    } else {
      files.push_back(folder / output);
    }
  }
  fs::path source(RAILCONV_SOURCE_DIR);
  for (const char* name : {"README.md", "docs/railconv.1", "docs/railconv-export.1",
                           "CMakeLists.txt", "Makefile", "examples/README.md", "tools/setup.sh"}) {
    files.push_back(source / name);
  }
  for (const char* folderName : {"gdal_driver", "output", "input"}) {
    for (const auto& entry : fs::directory_iterator(source / folderName)) files.push_back(entry);
  }
  files.push_back("/bin/sh");
  return files;
}

TEST(Identify, ClaimsNoOtherFile) {
  registerDrivers();
  ScratchFolder folder;
  std::vector<fs::path> files = otherFiles(folder);
  EXPECT_GT(files.size(), 40u);
  for (const fs::path& file : files) {
    EXPECT_FALSE(claimed(file)) << file;
    // Nor is any opened by the driver.
    GdalMessages quiet;
    EXPECT_FALSE(openWithDriver(file.string())) << file;
  }
}

}  // namespace
}  // namespace railconv::driver_test
