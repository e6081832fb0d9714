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
  std::map<std::string, int64_t> counts;  // stations, routes, lines, links, track_points, bytes
  std::string note;
};

std::vector<IndexRow> readIndex(const fs::path& folder) {
  LayerRows rows = readLayer(folder / "index.csv", "index");
  std::vector<IndexRow> index;
  for (const auto& row : rows.rows) {
    IndexRow one{row.at("file"), row.at("holds"), {}, row.at("note")};
    for (const char* column : {"stations", "routes", "lines", "links", "track_points", "bytes"}) {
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
  int64_t maxBytes = 0;
};

// Each part holds what the index says; stations, lines and links add up to the whole export's;
// routes too, or more where the index says a route was cut; no track over --max-points, no
// file over --max-features and none over --max-bytes unless the index says why; each file's
// bytes those of the index.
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
    const int64_t bytes = static_cast<int64_t>(fs::file_size(folder / name / row.file));
    EXPECT_EQ(bytes, row.counts.at("bytes"));
    if (split.maxBytes > 0 && bytes > split.maxBytes) {
      EXPECT_EQ(features, 1);
      EXPECT_NE(row.note.find("cannot be cut, kept whole"), std::string::npos) << row.note;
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

// The limits for the input: `features` and `bytes` a file, small enough to cut the input into
// several.
std::vector<SplitCase> splits(int64_t features, int64_t bytes) {
  const std::string limit = std::to_string(features);
  const std::string size = std::to_string(bytes);
  return {
      {{"--split", "operator"}},
      {{"--split", "kind"}},
      {{"--split", "operator,kind"}},
      {{"--split", "mesh"}},
      {{"--split", "mesh,operator", "--max-features", limit}, 0, features},
      {{"--max-points", "20"}, 20},
      {{"--max-features", limit}, 0, features},
      {{"--split", "operator", "--max-points", "200", "--max-features", limit}, 200, features},
      {{"--max-bytes", size}, 0, 0, bytes},
      {{"--split", "mesh", "--max-points", "200", "--max-features", limit, "--max-bytes", size},
       200,
       features,
       bytes},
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
  // A file a few times the smallest of its format (some 460 bytes of GPX, 104 KiB of GPKG).
  const std::map<std::string, int64_t> bytes =
      GetParam() == "sample" ? std::map<std::string, int64_t>{{".gpx", 2500}, {".gpkg", 140000}}
                             : std::map<std::string, int64_t>{{".gpx", 60000}, {".gpkg", 200000}};
  for (const FormatCase& format : {kGpx, kGpkg}) {
    for (const SplitCase& split : splits(features, bytes.at(format.extension))) {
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
  EXPECT_EQ(readFileBytes(folder / "k.gpx" / "index.csv"),
            "file,holds,stations,routes,lines,links,track_points,bytes,note\n"
            "stations-1.gpx,stations,3,0,0,0,0,1133,\n"
            "stations-2.gpx,stations,3,0,0,0,0,1161,\n"
            "stations-3.gpx,stations,3,0,0,0,0,1154,\n"
            "stations-4.gpx,stations,3,0,0,0,0,1185,\n"
            "stations-5.gpx,stations,1,0,0,0,0,689,\n"
            "kind2-1.gpx,kind 2,0,3,0,0,23,3288,\"route 12000100 cut into 4 tracks of at most "
            "--max-points; route 12000100 spread over 2 files (more features than --max-features), "
            "this file 1 of them\"\n"
            "kind2-2.gpx,kind 2,0,1,0,0,2,1042,\"route 12000100 spread over 2 files (more features "
            "than --max-features), this file 2 of them\"\n"
            "kind3.gpx,kind 3,0,2,0,0,13,2242,route 22000200 cut into 2 tracks of at most "
            "--max-points\n"
            "kind4.gpx,kind 4,0,1,0,0,2,1055,\n"
            "kind5.gpx,kind 5,0,3,0,0,14,2730,route 51000300 cut into 2 tracks of at most "
            "--max-points\n");
  // The cut route's tracks are numbered in their names.
  LayerRows tracks = readLayer(folder / "k.gpx" / "kind2-1.gpx", "tracks");
  ASSERT_FALSE(tracks.rows.empty());
  EXPECT_TRUE(tracks.rows[0].at("name").ends_with(" (1/4)")) << tracks.rows[0].at("name");
}

// --max-bytes as measured: a route that alone takes more is cut at whole segments into tracks
// spread over files, a piece of one segment that cannot be cut stays whole, and the index and
// the summary say so; every file's bytes are those of the index.
TEST(SplitExport, AByteLimitCutsARouteAndKeepsWhatCannotBeCutWhole) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult exported =
      runExport(folder.path(), {"--split", "kind", "--max-bytes", "1400", "sample.txt", "b.gpx"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out,
            "waypoints 13, tracks 12 -> b.gpx (GPX, EPSG:4326 from EPSG:4301 by EPSG:15484)\n"
            "17 files and index.csv in b.gpx\n"
            "1 file over --max-bytes, one feature that cannot be cut: see index.csv\n");
  EXPECT_EQ(
      readFileBytes(folder / "b.gpx" / "index.csv"),
      "file,holds,stations,routes,lines,links,track_points,bytes,note\n"
      "stations-1.gpx,stations,3,0,0,0,0,1133,\n"
      "stations-2.gpx,stations,3,0,0,0,0,1161,\n"
      "stations-3.gpx,stations,3,0,0,0,0,1154,\n"
      "stations-4.gpx,stations,3,0,0,0,0,1185,\n"
      "stations-5.gpx,stations,1,0,0,0,0,689,\n"
      "kind2-1.gpx,kind 2,0,1,0,0,4,1153,\"route 12000100 cut into 6 tracks to keep each file "
      "within --max-bytes; route 12000100 spread over 6 files (more than --max-bytes), this file "
      "1 of them\"\n"
      "kind2-2.gpx,kind 2,0,1,0,0,3,1101,\"route 12000100 spread over 6 files (more than "
      "--max-bytes), this file 2 of them\"\n"
      "kind2-3.gpx,kind 2,0,1,0,0,6,1274,\"route 12000100 spread over 6 files (more than "
      "--max-bytes), this file 3 of them\"\n"
      "kind2-4.gpx,kind 2,0,1,0,0,7,1356,\"route 12000100 spread over 6 files (more than "
      "--max-bytes), this file 4 of them\"\n"
      "kind2-5.gpx,kind 2,0,1,0,0,3,1102,\"route 12000100 spread over 6 files (more than "
      "--max-bytes), this file 5 of them\"\n"
      "kind2-6.gpx,kind 2,0,1,0,0,2,1042,\"route 12000100 spread over 6 files (more than "
      "--max-bytes), this file 6 of them\"\n"
      "kind3-1.gpx,kind 3,0,1,0,0,5,1257,\"route 22000200 cut into 2 tracks to keep each file "
      "within --max-bytes; route 22000200 spread over 2 files (more than --max-bytes), this file "
      "1 of them\"\n"
      "kind3-2.gpx,kind 3,0,1,0,0,8,1443,\"route 22000200 spread over 2 files (more than "
      "--max-bytes), this file 2 of them; one feature of more than --max-bytes that cannot be "
      "cut, kept whole\"\n"
      "kind4.gpx,kind 4,0,1,0,0,2,1055,\n"
      "kind5-1.gpx,kind 5,0,1,0,0,3,1093,\n"
      "kind5-2.gpx,kind 5,0,1,0,0,7,1382,\"route 51000300 cut into 2 tracks to keep each file "
      "within --max-bytes; route 51000300 spread over 2 files (more than --max-bytes), this file "
      "1 of them\"\n"
      "kind5-3.gpx,kind 5,0,1,0,0,4,1171,\"route 51000300 spread over 2 files (more than "
      "--max-bytes), this file 2 of them\"\n");
  for (const auto& entry : fs::directory_iterator(folder / "b.gpx")) {
    if (entry.path().filename() == "index.csv") continue;
    EXPECT_TRUE(entry.file_size() <= 1400 || entry.path().filename() == "kind3-2.gpx")
        << entry.path();
  }
}

// A limit below the format's smallest file (one empty layer, measured as written) is a usage
// error that leaves nothing behind; the smallest itself is a limit the export keeps, each file
// over it one feature kept whole.
TEST(SplitExport, AByteLimitBelowTheSmallestFileIsAUsageError) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  for (const char* format : {"GPX", "GPKG", "ESRI Shapefile"}) {
    SCOPED_TRACE(format);
    ToolResult refused =
        runExport(folder.path(), {"-f", format, "--max-bytes", "1", "sample.txt", "parts"});
    EXPECT_EQ(refused.status, 2);
    const std::string said =
        "railconv-export: " + (folder / "parts").string() + ": --max-bytes 1 is less than the ";
    ASSERT_TRUE(refused.err.starts_with(said)) << refused.err;
    const int64_t smallest = std::stoll(refused.err.substr(said.size()));
    EXPECT_EQ(refused.err.substr(said.size() + std::to_string(smallest).size()),
              std::string(" bytes of the smallest ") + format + " file (one empty layer)\n");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"sample.txt"}));
    const std::string below = std::to_string(smallest - 1);
    EXPECT_EQ(runExport(folder.path(), {"-f", format, "--max-bytes", below, "sample.txt", "parts"})
                  .status,
              2);
    ToolResult kept = runExport(folder.path(), {"-q", "-f", format, "--max-bytes",
                                                std::to_string(smallest), "sample.txt", "parts"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    for (const auto& row : readLayer(folder / "parts" / "index.csv", "index").rows) {
      if (std::stoll(row.at("bytes")) <= smallest) continue;
      EXPECT_NE(row.at("note").find("cannot be cut, kept whole"), std::string::npos)
          << row.at("file");
      int64_t features = 0;
      for (const char* layer : {"stations", "routes", "lines", "links"})
        features += std::stoll(row.at(layer));
      EXPECT_EQ(features, 1) << row.at("file");
    }
    fs::remove_all(folder / "parts");
  }
}

// The bytes of a part as the index counts them: every file of its folder, or its file with those
// beside it that share its name.
int64_t measuredBytes(const fs::path& part) {
  int64_t bytes = 0;
  if (fs::is_directory(part)) {
    for (const auto& entry : fs::recursive_directory_iterator(part)) {
      if (entry.is_regular_file()) bytes += static_cast<int64_t>(entry.file_size());
    }
    return bytes;
  }
  const std::string stem = part.stem().string();
  for (const auto& entry : fs::directory_iterator(part.parent_path())) {
    if (entry.path().stem() == stem) bytes += static_cast<int64_t>(entry.file_size());
  }
  return bytes;
}

// Every GDAL format --formats lists keeps --max-bytes at three times its smallest file, as the
// index counts a file's bytes; every part reads back in ogrinfo.
TEST(SplitExport, EveryFormatKeepsAByteLimit) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult listing = runExport(folder.path(), {"--formats"});
  std::istringstream lines(listing.out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::string format = line.substr(2, 18);
    format.erase(format.find_last_not_of(' ') + 1);
    if (format == "SVG" || format == "HTML") continue;
    SCOPED_TRACE(format);
    ToolResult probe =
        runExport(folder.path(), {"-f", format, "--max-bytes", "1", "sample.txt", "parts"});
    const size_t at = probe.err.find("is less than the ");
    // A format whose smallest file is empty (GeoJSONSeq) takes any limit.
    const int64_t smallest = at == std::string::npos ? 1 : std::stoll(probe.err.substr(at + 17));
    fs::remove_all(folder / "parts");
    const int64_t limit = 3 * smallest;
    ToolResult exported =
        runExport(folder.path(), {"-q", "-f", format, "--split", "kind", "--max-bytes",
                                  std::to_string(limit), "sample.txt", "parts"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    for (const IndexRow& row : readIndex(folder / "parts")) {
      SCOPED_TRACE(row.file);
      const int64_t bytes = measuredBytes(folder / "parts" / row.file);
      EXPECT_EQ(bytes, row.counts.at("bytes"));
      if (bytes > limit) {
        EXPECT_NE(row.note.find("cannot be cut, kept whole"), std::string::npos) << row.note;
      }
      // A folder of layer files: each of them.
      std::vector<fs::path> layers = {folder / "parts" / row.file};
      if (fs::is_directory(layers.front())) {
        const fs::path inside = layers.front();
        layers.clear();
        for (const auto& entry : fs::directory_iterator(inside)) {
          const std::string extension = entry.path().extension().string();
          if (extension == ".csv" || extension == ".shp" || extension == ".fgb" ||
              extension == ".tab") {
            layers.push_back(entry.path());
          }
        }
        EXPECT_FALSE(layers.empty());
      }
      for (const fs::path& layer : layers) {
        EXPECT_EQ(runTool({"ogrinfo", "-ro", "-so", "-al", layer.string()}).status, 0) << layer;
      }
    }
    fs::remove_all(folder / "parts");
  }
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
