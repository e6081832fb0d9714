// Split exports run as the real program: the sample and a generated network split every way,
// each part read back by ogrinfo (and gpsbabel for GPX), its counts those of index.csv, and
// the parts adding up to the export that is not split.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "tests/gis/tool_run.h"

namespace railconv::gis_test {
namespace {

namespace fs = std::filesystem;

ToolResult runExport(const fs::path& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), RAILCONV_EXPORT_BINARY);
  return runTool(arguments, "", folder);
}

// The features of each layer of a data set, as ogrinfo counts them.
std::map<std::string, int64_t> layerCounts(const fs::path& dataSet) {
  ToolResult info = runTool({"ogrinfo", "-ro", "-so", "-al", dataSet.string()});
  EXPECT_EQ(info.status, 0) << dataSet << info.err;
  std::map<std::string, int64_t> counts;
  std::istringstream lines(info.out);
  std::string line;
  std::string layer;
  while (std::getline(lines, line)) {
    if (line.starts_with("Layer name: ")) layer = line.substr(12);
    if (line.starts_with("Feature Count: ")) counts[layer] = std::stoll(line.substr(15));
  }
  return counts;
}

struct IndexRow {
  std::string file;
  std::string holds;
  std::map<std::string, int64_t> counts;  // stations, routes, lines, links, track_points
  std::string note;
};

std::vector<IndexRow> readIndex(const fs::path& folder) {
  LayerRows rows = readLayer(folder / "index.csv", "index");
  std::vector<IndexRow> index;
  for (const auto& row : rows.rows) {
    IndexRow one{row.at("file"), row.at("holds"), {}, row.at("note")};
    for (const char* column : {"stations", "routes", "lines", "links", "track_points"}) {
      one.counts[column] = std::stoll(row.at(column));
    }
    index.push_back(one);
  }
  return index;
}

// What a format calls the network's layers, and which of them it holds.
struct FormatCase {
  std::string extension;
  std::map<std::string, std::string> layerNames;  // network layer -> the format's layer
};

const FormatCase kGpx{".gpx", {{"stations", "waypoints"}, {"routes", "tracks"}}};
const FormatCase kGpkg{
    ".gpkg",
    {{"stations", "stations"}, {"routes", "routes"}, {"lines", "lines"}, {"links", "links"}}};

struct SplitCase {
  std::vector<std::string> options;
  int64_t maxPoints = 0;
  int64_t maxFeatures = 0;
};

// Each part holds what the index says; stations, lines and links add up to the whole export's;
// routes too, or more where the index says a route was cut; no track over --max-points and no
// file over --max-features unless the index says why.
void checkSplit(const fs::path& folder, const std::string& input, const FormatCase& format,
                const SplitCase& split) {
  const std::string whole = "whole" + format.extension;
  ASSERT_EQ(runExport(folder, {"--overwrite", input, whole}).status, 0);
  std::map<std::string, int64_t> wholeCounts = layerCounts(folder / whole);
  const std::string name = "parts" + format.extension;
  std::vector<std::string> arguments = split.options;
  arguments.insert(arguments.end(), {input, name});
  fs::remove_all(folder / name);
  ToolResult exported = runExport(folder, arguments);
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::vector<IndexRow> index = readIndex(folder / name);
  std::set<std::string> listed{"index.csv"};
  std::map<std::string, int64_t> sums;
  bool routeCut = false;
  for (const IndexRow& row : index) {
    SCOPED_TRACE(row.file);
    listed.insert(row.file);
    routeCut = routeCut || row.note.find("cut into") != std::string::npos;
    std::map<std::string, int64_t> read = layerCounts(folder / name / row.file);
    int64_t features = 0;
    for (const auto& [layer, theirs] : format.layerNames) {
      EXPECT_EQ(read.contains(theirs) ? read[theirs] : 0, row.counts.at(layer));
      sums[layer] += row.counts.at(layer);
      features += row.counts.at(layer);
    }
    if (split.maxFeatures > 0 && row.note.find("spread over") == std::string::npos) {
      EXPECT_LE(features, split.maxFeatures);
    }
    if (format.extension != ".gpx") continue;
    EXPECT_EQ(read.contains("track_points") ? read["track_points"] : 0,
              row.counts.at("track_points"));
    sums["track_points"] += row.counts.at("track_points");
    // gpsbabel opens every part, and no track is over the limit but for a segment too long.
    ToolResult babel = runTool({"gpsbabel", "-i", "gpx", "-f", (folder / name / row.file).string(),
                                "-o", "gpx", "-F", "-"});
    EXPECT_EQ(babel.status, 0) << babel.err;
    if (split.maxPoints > 0 && row.note.find("segment of more points") == std::string::npos &&
        row.counts.at("routes") > 0) {
      std::map<std::string, int64_t> perTrack;
      for (const auto& point : readLayer(folder / name / row.file, "track_points").rows) {
        ++perTrack[point.at("track_fid")];
      }
      for (const auto& [track, points] : perTrack) EXPECT_LE(points, split.maxPoints) << track;
    }
  }
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder / name)) {
    files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(files, listed);
  for (const auto& [layer, theirs] : format.layerNames) {
    SCOPED_TRACE(layer);
    if (layer == "routes" && routeCut) {
      EXPECT_GT(sums[layer], wholeCounts[theirs]);
    } else {
      EXPECT_EQ(sums[layer], wholeCounts[theirs]);
    }
  }
  if (format.extension == ".gpx") {
    EXPECT_EQ(sums["track_points"], wholeCounts["track_points"]);
  }
}

// The limits for the input: `features` a file, small enough to cut the input into several.
std::vector<SplitCase> splits(int64_t features) {
  const std::string limit = std::to_string(features);
  return {
      {{"--split", "operator"}},
      {{"--split", "kind"}},
      {{"--split", "operator,kind"}},
      {{"--split", "mesh"}},
      {{"--split", "mesh,operator", "--max-features", limit}, 0, features},
      {{"--max-points", "20"}, 20},
      {{"--max-features", limit}, 0, features},
      {{"--split", "operator", "--max-points", "200", "--max-features", limit}, 200, features},
  };
}

class SplitWays : public ::testing::TestWithParam<std::string> {};

TEST_P(SplitWays, PartsReadBackAndAddUpToTheWhole) {
  ScratchFolder folder;
  int64_t features = 3;
  if (GetParam() == "sample") {
    fs::copy_file(RAILCONV_SAMPLE, folder / "rail.txt");
  } else {
    features = 400;
    ASSERT_EQ(runTool({RAILGEN_BINARY, "--seed", "3", "--scale", "0.01", "--out",
                       (folder / "rail.txt").string()})
                  .status,
              0);
  }
  for (const FormatCase& format : {kGpx, kGpkg}) {
    for (const SplitCase& split : splits(features)) {
      SCOPED_TRACE(format.extension + " " + split.options[0] + " " + split.options[1]);
      checkSplit(folder.path(), "rail.txt", format, split);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SplitWays, ::testing::Values("sample", "generated"));

// A limit that one route alone exceeds: its track cut at whole segments into numbered tracks,
// spread over files, and the index saying so, byte for byte.
TEST(SplitExport, ARouteOverALimitIsCutAndTheIndexSaysSo) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult exported = runExport(folder.path(), {"--split", "kind", "--max-points", "10",
                                                  "--max-features", "3", "sample.txt", "k.gpx"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out,
            "waypoints 13, tracks 10 -> k.gpx (GPX, EPSG:4326 from EPSG:4301 by EPSG:15484)\n"
            "10 files and index.csv in k.gpx\n");
  EXPECT_EQ(
      readFileBytes(folder / "k.gpx" / "index.csv"),
      "file,holds,stations,routes,lines,links,track_points,note\n"
      "stations-1.gpx,stations,3,0,0,0,0,\n"
      "stations-2.gpx,stations,3,0,0,0,0,\n"
      "stations-3.gpx,stations,3,0,0,0,0,\n"
      "stations-4.gpx,stations,3,0,0,0,0,\n"
      "stations-5.gpx,stations,1,0,0,0,0,\n"
      "kind2-1.gpx,kind 2,0,3,0,0,23,\"route 12000100 cut into 4 tracks of at most --max-points; "
      "route 12000100 spread over 2 files (more features than --max-features), this file 1 of "
      "them\"\n"
      "kind2-2.gpx,kind 2,0,1,0,0,2,\"route 12000100 spread over 2 files (more features than "
      "--max-features), this file 2 of them\"\n"
      "kind3.gpx,kind 3,0,2,0,0,13,route 22000200 cut into 2 tracks of at most --max-points\n"
      "kind4.gpx,kind 4,0,1,0,0,2,\n"
      "kind5.gpx,kind 5,0,3,0,0,14,route 51000300 cut into 2 tracks of at most --max-points\n");
  // The cut route's tracks are numbered in their names.
  LayerRows tracks = readLayer(folder / "k.gpx" / "kind2-1.gpx", "tracks");
  ASSERT_FALSE(tracks.rows.empty());
  EXPECT_TRUE(tracks.rows[0].at("name").ends_with(" (1/4)")) << tracks.rows[0].at("name");
}

// Whole or nothing: a part the file system refuses leaves no OUTPUT, as for any export.
TEST(SplitExport, APartRefusedLeavesNoOutput) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult limited = runTool({"sh", "-c",
                                "ulimit -f 8 && exec " + std::string(RAILCONV_EXPORT_BINARY) +
                                    " --split operator sample.txt parts.gpkg"},
                               "", folder.path());
  EXPECT_NE(limited.status, 0);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"sample.txt"}));
}

// An earlier split export is replaced whole with --overwrite, whatever way it was split and in
// a format of one file a layer too; a folder that holds anything its index does not list stays.
TEST(SplitExport, OverwriteReplacesAnEarlierSplitExportAndNothingElse) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  for (const char* format : {"GPX", "ESRI Shapefile"}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(
        runExport(folder.path(), {"-q", "-f", format, "--split", "operator", "sample.txt", "parts"})
            .status,
        0);
    ToolResult again = runExport(folder.path(), {"-q", "--overwrite", "-f", format, "--split",
                                                 "kind", "sample.txt", "parts"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(readFileBytes(folder / "parts" / "index.csv").find("\nkind3"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "parts" / "12"));
    EXPECT_FALSE(fs::exists(folder / "parts" / "12.gpx"));
    fs::create_directory(folder / "parts" / "mine");
    ToolResult refused = runExport(folder.path(), {"-q", "--overwrite", "-f", format, "--split",
                                                   "kind", "sample.txt", "parts"});
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_TRUE(fs::exists(folder / "parts" / "mine"));
    fs::remove_all(folder / "parts");
  }
}

}  // namespace
}  // namespace railconv::gis_test
