// The driver tells its three formats by their content, whatever their names, and claims no
// other file: the exports of the sample in GDAL's formats, this project's README, manual pages
// and sources, small files of other text formats, an empty file and binary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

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
