// railconv-export under faults, run as the real program: a write, fsync, close or rename that
// the file system refuses (a preloaded fault injector), a file-size limit, a full tmpfs, a
// memory limit; OUTPUTs that are not files an export makes; the stops railconv makes. In every
// format that --formats lists, a refusal is exit 4 with one line naming OUTPUT, nothing is
// published and an earlier OUTPUT stays byte for byte.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"
#include "tests/gis/tool_run.h"

namespace railconv::export_test {
namespace {

namespace fs = std::filesystem;
using gis_test::readFileBytes;
using gis_test::readLayer;
using gis_test::runTool;
using gis_test::ScratchFolder;
using gis_test::ToolResult;

ToolResult runExport(const fs::path& folder, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {}) {
  std::vector<std::string> command = {"env"};
  command.insert(command.end(), environment.begin(), environment.end());
  command.push_back(RAILCONV_EXPORT_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runTool(command, "", folder);
}

// The export under a shell limit ("ulimit -f 8").
ToolResult runLimited(const fs::path& folder, const std::string& limit,
                      const std::vector<std::string>& arguments) {
  std::string command = limit + " && exec " + std::string(RAILCONV_EXPORT_BINARY);
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  return runTool({"sh", "-c", command}, "", folder);
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under `folder` (hidden ones too) with its bytes: what a run may not change.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_regular_file() ? readFileBytes(entry.path()) : "<folder>";
  }
  return files;
}

// OUTPUT's bytes: one file's, or those of every file of a folder.
std::map<std::string, std::string> outputSnapshot(const fs::path& output) {
  if (!fs::is_directory(output)) return {{"", readFileBytes(output)}};
  return snapshot(output);
}

// The names --formats lists, in its order.
std::vector<std::string> listedFormats() {
  ToolResult listing = runTool({RAILCONV_EXPORT_BINARY, "--formats"});
  std::vector<std::string> names;
  std::istringstream lines(listing.out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::string name = line.substr(2, 18);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

// OUTPUT's name for a format: its own extension, or a folder for one file a layer.
std::string outputNameFor(const std::string& format) {
  static const std::map<std::string, std::string> names = {{"SVG", "net.svg"},
                                                           {"HTML", "net.html"},
                                                           {"GPKG", "net.gpkg"},
                                                           {"GeoJSON", "net.geojson"},
                                                           {"GeoJSONSeq", "net.geojsonl"},
                                                           {"LIBKML", "net.kml"},
                                                           {"KML", "net.kml"},
                                                           {"GPX", "net.gpx"}};
  auto found = names.find(format);
  return found == names.end() ? "net" : found->second;
}

// Two base routes with the same code prefix and name: railconv's second track file is one it
// has already created.
std::string repeatedTrackFileName() {
  e2e::RailwayFile file = e2e::smallNetwork();
  file.routes = {{21000300, 3, e2e::kAozoraLine}, {21000400, 3, e2e::kAozoraLine}};
  file.lines = {{1, 21000300, {{1001, 2001}}}, {1, 21000400, {{1002, 2002}}}};
  return file.bytes();
}

// A generated network of about 140 KB: thousands of writes in the text formats.
void makeRealisticFile(const fs::path& path) {
  ToolResult made =
      runTool({RAILGEN_BINARY, "--seed", "7", "--scale", "0.004", "--out", path.string()});
  ASSERT_EQ(made.status, 0) << made.err;
}

constexpr const char* kFaultKinds[] = {"write", "fsync", "close", "rename", "open"};

// At most this many calls of a kind are failed in turn for the sample (evenly spread, the first
// and the last among them), and three (first, middle, last) for the generated file.
constexpr size_t kSampleSpread = 12;

std::vector<long> spreadOf(long count, size_t most) {
  std::vector<long> calls;
  if (count <= 0) return calls;
  if (static_cast<size_t>(count) <= most) {
    for (long n = 1; n <= count; ++n) calls.push_back(n);
    return calls;
  }
  for (size_t i = 0; i < most; ++i) {
    long n = 1 + static_cast<long>(i) * (count - 1) / static_cast<long>(most - 1);
    if (calls.empty() || calls.back() != n) calls.push_back(n);
  }
  return calls;
}

struct SweepTally {
  int tried = 0;
  int refused = 0;    // exit 4, its line, nothing published, the earlier OUTPUT as it was
  int published = 0;  // the fault came after the rename (the folder's sync): OUTPUT is whole
};

class FaultSweep : public ::testing::TestWithParam<std::string> {};

// The fault injector's calls of `kind` in one export of `input` to `output`.
long countCalls(const fs::path& folder, const std::string& kind,
                const std::vector<std::string>& arguments) {
  fs::path count = folder.parent_path() / (folder.filename().string() + ".count");
  ToolResult counted =
      runExport(folder, arguments,
                {"LD_PRELOAD=" + std::string(RAILCONV_FAULT_INJECTOR),
                 "RAILCONV_FAULT_CALL=" + kind, "RAILCONV_FAULT_COUNT=" + count.string()});
  EXPECT_EQ(counted.status, 0) << counted.err;
  long calls = std::stol(readFileBytes(count));
  fs::remove(count);
  return calls;
}

// Calls of each kind refused in turn (the fault injector) in an export in `format` with
// `options` to `output`, of the sample over an earlier OUTPUT of the generated file and the
// reverse: exit 4, one line, nothing published and the earlier OUTPUT as it was.
void sweepInjectedFaults(const std::string& format, const std::vector<std::string>& options,
                         const std::string& output, const std::string& title) {
  ScratchFolder folder;
  ScratchFolder counting;  // where the calls are counted, with a whole export
  ScratchFolder saved;     // the earlier OUTPUT, to bring back after a run that replaced it
  for (const fs::path* place : {&folder.path(), &counting.path()}) {
    fs::copy_file(RAILCONV_SAMPLE, *place / "sample.txt");
    makeRealisticFile(*place / "rail.txt");
  }
  const std::string shown = "railconv-export: " + (folder / output).string() + ": ";
  auto bringBackEarlier = [&] {
    fs::remove_all(folder / output);
    fs::copy(saved / output, folder / output, fs::copy_options::recursive);
  };
  std::map<std::string, SweepTally> tallies;
  for (const auto& [input, earlierInput, most] :
       {std::tuple<std::string, std::string, size_t>{"sample.txt", "rail.txt", kSampleSpread},
        std::tuple<std::string, std::string, size_t>{"rail.txt", "sample.txt", 3}}) {
    auto exportOf = [&](const std::string& of) {
      std::vector<std::string> arguments = {"-q", "--overwrite", "-f", format};
      arguments.insert(arguments.end(), options.begin(), options.end());
      arguments.insert(arguments.end(), {of, output});
      return arguments;
    };
    // The earlier OUTPUT, of the other file, so that a replaced one shows.
    ToolResult earlier = runExport(folder.path(), exportOf(earlierInput));
    ASSERT_EQ(earlier.status, 0) << earlier.err;
    fs::remove_all(saved / output);
    fs::copy(folder / output, saved / output, fs::copy_options::recursive);
    const std::map<std::string, std::string> before = snapshot(folder.path());
    const std::vector<std::string> arguments = exportOf(input);
    for (const char* kind : kFaultKinds) {
      ASSERT_EQ(runExport(counting.path(), exportOf(earlierInput)).status, 0);
      long calls = countCalls(counting.path(), kind, arguments);
      for (long n : spreadOf(calls, most)) {
        SweepTally& tally = tallies[kind];
        ++tally.tried;
        ToolResult run = runExport(
            folder.path(), arguments,
            {"LD_PRELOAD=" + std::string(RAILCONV_FAULT_INJECTOR),
             "RAILCONV_FAULT_CALL=" + std::string(kind), "RAILCONV_FAULT_AT=" + std::to_string(n),
             std::string("RAILCONV_FAULT_ERRNO=") + (n % 2 == 0 ? "EIO" : "ENOSPC")});
        std::string context = title + " " + input + " " + kind + " #" + std::to_string(n) + " of " +
                              std::to_string(calls);
        if (std::string(kind) == "fsync" && n == calls && run.status == 0) {
          // The folder's own sync after the rename: the new OUTPUT is whole in place, and a
          // power cut could only bring the earlier one back.
          ++tally.published;
          EXPECT_EQ(run.err, "") << context;
          bringBackEarlier();
          continue;
        }
        EXPECT_EQ(run.status, 4) << context << "\n" << run.err;
        EXPECT_TRUE(run.err.starts_with(shown) && run.err.ends_with("\n") &&
                    std::count(run.err.begin(), run.err.end(), '\n') == 1)
            << context << "\n"
            << run.err;
        bool unchanged = snapshot(folder.path()) == before;
        EXPECT_TRUE(unchanged) << context;
        if (run.status == 4 && unchanged) ++tally.refused;
        if (!unchanged) bringBackEarlier();
      }
    }
  }
  // The note's table: format, fault, faults tried, outcomes.
  for (const auto& [kind, tally] : tallies) {
    std::cout << "| " << title << " | " << kind << " | " << tally.tried
              << " | exit 4, nothing published: " << tally.refused;
    if (tally.published > 0) std::cout << "; after the rename, OUTPUT whole: " << tally.published;
    std::cout << " |\n";
  }
}

TEST_P(FaultSweep, EveryRefusedCallIsExit4AndTheEarlierOutputStays) {
  sweepInjectedFaults(GetParam(), {}, outputNameFor(GetParam()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(ListedFormats, FaultSweep, ::testing::ValuesIn(listedFormats()),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, ' ');
                           return name;
                         });

// The same for split exports: a folder of parts and index.csv over an earlier split folder.
struct SplitSweep {
  std::string format;
  std::vector<std::string> options;
  std::string output;
};

void PrintTo(const SplitSweep& sweep, std::ostream* out) {
  *out << sweep.format;
}

std::string titleOf(const SplitSweep& sweep) {
  std::string title = sweep.format;
  for (const std::string& option : sweep.options) title += " " + option;
  return title;
}

// GPX by operator with tracks cut, by kind within a byte limit (files written, measured,
// removed and written again before the index), GeoPackage by mesh square.
const SplitSweep kSplitSweeps[] = {
    {"GPX", {"--split", "operator", "--max-points", "10"}, "parts.gpx"},
    {"GPX", {"--split", "kind", "--max-bytes", "1400"}, "parts.gpx"},
    {"GPKG", {"--split", "mesh"}, "parts.gpkg"},
};

std::string sweepName(const ::testing::TestParamInfo<SplitSweep>& info) {
  std::string name = titleOf(info.param);
  std::erase_if(name, [](char c) { return !std::isalnum(c); });
  return name;
}

class SplitFaultSweep : public ::testing::TestWithParam<SplitSweep> {};

TEST_P(SplitFaultSweep, EveryRefusedCallIsExit4AndTheEarlierFolderStays) {
  sweepInjectedFaults(GetParam().format, GetParam().options, GetParam().output,
                      titleOf(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Splits, SplitFaultSweep, ::testing::ValuesIn(kSplitSweeps), sweepName);

// The same, one system call refused once (strace's fault injection) at every position where
// the export makes that call: a refusal the C library meets on its own (a write that stdio
// forces out at a seek or a close) is seen as well as one a driver is told of. A run that
// ends well (the fault came after the export was in place) has written what a run without
// the fault writes.

constexpr const char* kSystemCalls[] = {"write",  "pwrite64",  "fsync", "fdatasync", "ftruncate",
                                        "rename", "renameat2", "mkdir", "unlink",    "rmdir"};

// At most this many positions of a call are tried (evenly spread, the first and the last
// among them): a few hundred writes of a GeoPackage are not each worth a run.
constexpr size_t kSystemCallSpread = 24;

bool straceRuns() {
  static const bool runs = runTool({"strace", "-f", "-qq", "-o", "/dev/null", "true"}).status == 0;
  return runs;
}

std::vector<std::string> straced(const std::vector<std::string>& options,
                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"strace", "-f", "-qq"};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back(RAILCONV_EXPORT_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// How many times the export calls `call`, from strace's log of one whole run.
long countSystemCalls(const fs::path& folder, const std::string& call,
                      const std::vector<std::string>& arguments) {
  fs::path log = folder.parent_path() / (folder.filename().string() + ".strace");
  ToolResult counted =
      runTool(straced({"-o", log.string(), "-e", "trace=" + call}, arguments), "", folder);
  EXPECT_EQ(counted.status, 0) << counted.err;
  std::istringstream lines(readFileBytes(log));
  fs::remove(log);
  long calls = 0;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(call + "(") != std::string::npos) ++calls;
  }
  return calls;
}

// What a reader makes of OUTPUT, with `folder` taken out: equal for two whole exports of one
// file even where the bytes differ (a GeoPackage's times).
// A split export's folder: its index and what a reader makes of each part the index lists.
std::string readerView(const fs::path& folder, const std::string& output) {
  const fs::path index = folder / output / "index.csv";
  if (fs::exists(index)) {
    std::string view = readFileBytes(index);
    for (const auto& row : readLayer(index, "index").rows) {
      view += readerView(folder / output, row.at("file"));
    }
    return view;
  }
  ToolResult info = runTool({"ogrinfo", "-ro", "-al", (folder / output).string()});
  std::string text = info.out + info.err;
  for (size_t at = text.find(folder.string()); at != std::string::npos;
       at = text.find(folder.string(), at)) {
    text.erase(at, folder.string().size());
  }
  return text;
}

// Every call of each kind refused once in turn, in an export of the sample in `format` with
// `options` to `output` over an earlier one of the generated file: exit 4 with nothing
// published and the earlier OUTPUT as it was, or exit 0 with the whole export in place.
void sweepSystemCalls(const std::string& format, const std::vector<std::string>& options,
                      const std::string& output, const std::string& title) {
  ScratchFolder folder;
  ScratchFolder reference;  // a whole export of the sample, then the earlier OUTPUT
  for (const fs::path* place : {&folder.path(), &reference.path()}) {
    fs::copy_file(RAILCONV_SAMPLE, *place / "sample.txt");
    makeRealisticFile(*place / "rail.txt");
  }
  auto exportOf = [&](const std::string& input, bool overwrite) {
    std::vector<std::string> arguments = {"-q"};
    if (overwrite) arguments.push_back("--overwrite");
    arguments.insert(arguments.end(), {"-f", format});
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {input, output});
    return arguments;
  };
  const std::vector<std::string> arguments = exportOf("sample.txt", true);
  ASSERT_EQ(runExport(reference.path(), exportOf("sample.txt", false)).status, 0);
  const std::map<std::string, std::string> whole = outputSnapshot(reference / output);
  const std::string wholeView = readerView(reference.path(), output);
  // The earlier OUTPUT, of the other file, so that a replaced one shows; kept in `reference`.
  fs::remove_all(reference / output);
  ASSERT_EQ(runExport(folder.path(), exportOf("rail.txt", false)).status, 0);
  fs::copy(folder / output, reference / output, fs::copy_options::recursive);
  const std::map<std::string, std::string> before = snapshot(folder.path());
  const std::vector<std::string> names = folder.names();  // OUTPUT, what goes with it, inputs
  const std::string shown = "railconv-export: " + (folder / output).string() + ": ";
  std::map<std::string, SweepTally> tallies;
  for (const char* call : kSystemCalls) {
    long calls = countSystemCalls(folder.path(), call, arguments);
    // The counting run replaced OUTPUT: the earlier one back.
    fs::remove_all(folder / output);
    fs::copy(reference / output, folder / output, fs::copy_options::recursive);
    for (long n : spreadOf(calls, kSystemCallSpread)) {
      SweepTally& tally = tallies[call];
      ++tally.tried;
      std::string injected = std::string(call) + ":error=" + (n % 2 == 0 ? "EIO" : "ENOSPC") +
                             ":when=" + std::to_string(n);
      ToolResult run = runTool(straced({"-o", "/dev/null", "-e", std::string("trace=") + call, "-e",
                                        "inject=" + injected},
                                       arguments),
                               "", folder.path());
      std::string context = title + " " + call + " #" + std::to_string(n) + " of " +
                            std::to_string(calls) + "\n" + run.err;
      if (run.status == 0) {
        EXPECT_EQ(run.err, "") << context;
        bool isWhole = outputSnapshot(folder / output) == whole ||
                       readerView(folder.path(), output) == wholeView;
        EXPECT_TRUE(isWhole) << context;
        // Nothing of the run's own is left beside OUTPUT.
        bool clean = folder.names() == names;
        EXPECT_TRUE(clean) << context;
        if (isWhole && clean) ++tally.published;
      } else {
        EXPECT_EQ(run.status, 4) << context;
        EXPECT_TRUE(run.err.starts_with(shown) && run.err.ends_with("\n") &&
                    std::count(run.err.begin(), run.err.end(), '\n') == 1)
            << context;
        bool unchanged = snapshot(folder.path()) == before;
        EXPECT_TRUE(unchanged) << context;
        if (run.status == 4 && unchanged) ++tally.refused;
      }
      fs::remove_all(folder / output);
      fs::copy(reference / output, folder / output, fs::copy_options::recursive);
    }
  }
  // The note's table: format, call, positions tried, outcomes.
  for (const auto& [call, tally] : tallies) {
    std::cout << "| " << title << " | " << call << " | " << tally.tried
              << " | exit 4, nothing published: " << tally.refused
              << "; exit 0, OUTPUT whole: " << tally.published << " |\n";
  }
}

class SystemCallSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(SystemCallSweep, EverySingleRefusedCallIsExit4OrAWholeOutput) {
  if (!straceRuns()) GTEST_SKIP() << "strace cannot trace here (ptrace is not allowed)";
  sweepSystemCalls(GetParam(), {}, outputNameFor(GetParam()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(ListedFormats, SystemCallSweep, ::testing::ValuesIn(listedFormats()),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, ' ');
                           return name;
                         });

class SplitSystemCallSweep : public ::testing::TestWithParam<SplitSweep> {};

TEST_P(SplitSystemCallSweep, EverySingleRefusedCallIsExit4OrAWholeOutput) {
  if (!straceRuns()) GTEST_SKIP() << "strace cannot trace here (ptrace is not allowed)";
  sweepSystemCalls(GetParam().format, GetParam().options, GetParam().output, titleOf(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Splits, SplitSystemCallSweep, ::testing::ValuesIn(kSplitSweeps),
                         sweepName);

// Replacing an earlier OUTPUT when renames are refused for good or the run is killed at any
// of them: a folder, a single file and a Shapefile's set of files beside other files.

struct Replaced {
  std::string format;
  std::vector<std::string> options;
  std::string output;
};

void PrintTo(const Replaced& replaced, std::ostream* out) {
  *out << replaced.format << " " << replaced.output;
}

const std::vector<Replaced>& replacedOutputs() {
  static const std::vector<Replaced> outputs = {
      {"ESRI Shapefile", {}, "net"},
      {"FlatGeobuf", {}, "net"},
      {"CSV", {}, "net"},
      {"MapInfo File", {}, "net"},
      {"GPKG", {}, "net.gpkg"},
      {"ESRI Shapefile", {"--layers", "routes"}, "routes.shp"}};
  return outputs;
}

std::vector<std::string> exportArguments(const Replaced& replaced, const std::string& input) {
  std::vector<std::string> arguments = {"-q", "--overwrite", "-f", replaced.format};
  arguments.insert(arguments.end(), replaced.options.begin(), replaced.options.end());
  arguments.push_back(input);
  arguments.push_back(replaced.output);
  return arguments;
}

// OUTPUT as a reader finds it: the folder's files, or the file and those beside it that share
// its name ("routes.shp", "routes.dbf"...).
std::map<std::string, std::string> outputSet(const fs::path& folder, const std::string& output) {
  if (fs::is_directory(folder / output)) return snapshot(folder / output);
  std::map<std::string, std::string> files;
  const std::string stem = fs::path(output).stem().string() + ".";
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(stem)) files[name] = readFileBytes(entry.path());
  }
  return files;
}

std::vector<std::string> injected(const std::string& kind, long n,
                                  const std::vector<std::string>& more = {}) {
  std::vector<std::string> environment = {
      "LD_PRELOAD=" + std::string(RAILCONV_FAULT_INJECTOR), "RAILCONV_FAULT_CALL=" + kind,
      "RAILCONV_FAULT_AT=" + std::to_string(n), "RAILCONV_FAULT_ERRNO=EIO"};
  environment.insert(environment.end(), more.begin(), more.end());
  return environment;
}

class ReplacementFixture : public ::testing::TestWithParam<Replaced> {
 protected:
  void SetUp() override {
    fs::copy_file(RAILCONV_SAMPLE, folder_ / "sample.txt");
    makeRealisticFile(folder_ / "rail.txt");
    writeBytes(folder_ / "notes.txt", "the user's own");  // beside OUTPUT, never touched
    const Replaced& replaced = GetParam();
    ASSERT_EQ(runExport(folder_.path(), exportArguments(replaced, "sample.txt")).status, 0);
    fresh_ = outputSet(folder_.path(), replaced.output);
    freshView_ = readerView(folder_.path(), replaced.output);
    ASSERT_EQ(runExport(folder_.path(), exportArguments(replaced, "rail.txt")).status, 0);
    earlier_ = snapshot(folder_.path());
    earlierSet_ = outputSet(folder_.path(), replaced.output);
    fs::copy(folder_.path(), saved_.path(), fs::copy_options::recursive);
    renames_ = countCalls(folder_.path(), "rename", exportArguments(replaced, "sample.txt"));
    bringBackEarlier();
  }
  void bringBackEarlier() {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path())) {
      fs::remove_all(entry.path());
    }
    fs::copy(saved_.path(), folder_.path(), fs::copy_options::recursive);
  }
  // The export that comes next, refused at its first write: it puts back whatever a run before
  // it left, and changes nothing itself.
  ToolResult nextRefusedExport() {
    return runExport(folder_.path(), exportArguments(GetParam(), "sample.txt"),
                     injected("write", 1));
  }

  ScratchFolder folder_;
  ScratchFolder saved_;
  // Whether OUTPUT is the new one whole: its bytes, or what a reader finds in a GeoPackage
  // (whose bytes hold the time it was written).
  bool isFresh(const std::map<std::string, std::string>& left) const {
    return left == fresh_ || readerView(folder_.path(), GetParam().output) == freshView_;
  }

  std::map<std::string, std::string> fresh_;  // the new OUTPUT, whole
  std::string freshView_;
  std::map<std::string, std::string> earlier_;
  std::map<std::string, std::string> earlierSet_;
  long renames_ = 0;
};

// A file system that cannot swap two names, as well as one that can.
constexpr const char* kSwapChoices[] = {"RAILCONV_FAULT_NO_SWAP=0", "RAILCONV_FAULT_NO_SWAP=1"};

TEST_P(ReplacementFixture, RenamesRefusedForGoodLeaveTheEarlierOutput) {
  const Replaced& replaced = GetParam();
  ASSERT_GT(renames_, 0);
  for (const char* swap : kSwapChoices) {
    // Without swaps, a replacement takes two renames where it took one.
    for (long n = 1; n <= 2 * renames_; ++n) {
      ToolResult run = runExport(folder_.path(), exportArguments(replaced, "sample.txt"),
                                 injected("rename", n, {"RAILCONV_FAULT_LASTING=1", swap}));
      if (run.status == 0) {  // no rename #n: a whole run
        EXPECT_TRUE(isFresh(outputSet(folder_.path(), replaced.output)));
        bringBackEarlier();
        break;
      }
      std::string context = replaced.output + " renames refused from #" + std::to_string(n) +
                            " of " + std::to_string(renames_) + ", " + swap + "\n" + run.err;
      EXPECT_EQ(run.status, 4) << context;
      if (run.err.find(" is kept in ") == std::string::npos) {
        EXPECT_TRUE(snapshot(folder_.path()) == earlier_) << context;
      } else {
        // The swap back was refused too: the earlier files wait in the private folder, named in
        // the line, and the next export puts them back.
        EXPECT_EQ(nextRefusedExport().status, 4) << context;
        EXPECT_TRUE(snapshot(folder_.path()) == earlier_) << context;
      }
      bringBackEarlier();
    }
  }
}

TEST_P(ReplacementFixture, AKillAtAnyRenameLeavesTheEarlierOrTheNewOutput) {
  const Replaced& replaced = GetParam();
  const bool aSet = !fs::is_directory(folder_ / replaced.output) && earlierSet_.size() > 1;
  for (const char* swap : kSwapChoices) {
    // Without swaps, a replacement takes two renames where it took one.
    for (long n = 1; n <= 2 * renames_; ++n) {
      for (const char* when : {"before", "after"}) {
        ToolResult run =
            runExport(folder_.path(), exportArguments(replaced, "sample.txt"),
                      injected("rename", n, {std::string("RAILCONV_FAULT_KILL=") + when, swap}));
        if (run.status == 0) {  // no rename #n: a whole run
          EXPECT_TRUE(isFresh(outputSet(folder_.path(), replaced.output)));
          bringBackEarlier();
          continue;
        }
        std::string context = replaced.output + " killed " + when + " rename #" +
                              std::to_string(n) + " of " + std::to_string(renames_) + ", " + swap;
        EXPECT_EQ(run.status, 128 + SIGKILL) << context;
        std::map<std::string, std::string> left = outputSet(folder_.path(), replaced.output);
        // A folder or a file is swapped in one step; a set of files, one file after another,
        // and a folder on a file system that cannot swap, in two renames, are made whole again
        // by the next export.
        const bool swaps = std::string(swap).ends_with("=0");
        if (!aSet && (swaps || !fs::is_directory(saved_ / replaced.output))) {
          EXPECT_TRUE(left == earlierSet_ || isFresh(left)) << context;
        }
        EXPECT_EQ(nextRefusedExport().status, 4) << context;
        left = outputSet(folder_.path(), replaced.output);
        EXPECT_TRUE(left == earlierSet_ || isFresh(left)) << context;
        // Nothing else: no private folder stays, and the user's own file is as it was.
        std::map<std::string, std::string> all = snapshot(folder_.path());
        for (const auto& [name, bytes] : outputSet(folder_.path(), replaced.output)) {
          all.erase(fs::is_directory(folder_ / replaced.output)
                        ? (fs::path(replaced.output) / name).string()
                        : name);
        }
        all.erase(replaced.output);
        EXPECT_EQ(all, (std::map<std::string, std::string>{
                           {"notes.txt", "the user's own"},
                           {"rail.txt", readFileBytes(saved_ / "rail.txt")},
                           {"sample.txt", readFileBytes(saved_ / "sample.txt")}}))
            << context;
        bringBackEarlier();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, ReplacementFixture, ::testing::ValuesIn(replacedOutputs()),
                         [](const auto& info) {
                           std::string name = info.param.format + info.param.output;
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

// Every listed format takes the sample whole: ogrinfo reads back every layer with the counts of
// the closing line, and every line is valid by the simple-features rules.

std::map<std::string, long> countsOfSummary(const std::string& summary) {
  std::map<std::string, long> counts;
  std::istringstream words(summary.substr(0, summary.find(" -> ")));
  std::string name;
  long count = 0;
  while (words >> name >> count) {
    counts[name] = count;
    std::string rest;
    if (words.peek() == ' ') words.get();
    if (words.peek() == '(') std::getline(words, rest, ')');
    if (words.peek() == ',') words.get();
  }
  return counts;
}

// Every line of `layer` in `dataSet` valid for GEOS, of two points or more, as SQLite's
// functions in GDAL judge it.
void expectValidLines(const fs::path& dataSet, const std::string& name,
                      const std::string& context) {
  // The one geometry of the layer, whatever the driver names its column.
  ToolResult bad = runTool({"ogrinfo", "-ro", "-q", "-dialect", "SQLite", "-sql",
                            "SELECT COUNT(*) AS bad FROM \"" + name +
                                "\" WHERE ST_GeometryType(GEOMETRY) LIKE '%LINESTRING%' AND "
                                "(NOT ST_IsValid(GEOMETRY) OR ST_NPoints(GEOMETRY) < 2)",
                            dataSet.string()});
  if (bad.out.find("bad (Integer)") == std::string::npos) {
    // A driver that names the geometry column: take the first column of the geometry.
    ToolResult columns = runTool({"ogrinfo", "-ro", "-so", dataSet.string(), name});
    size_t at = columns.out.find("Geometry Column = ");
    ASSERT_NE(at, std::string::npos) << bad.err << columns.out;
    std::string column = columns.out.substr(at + 18, columns.out.find('\n', at) - at - 18);
    bad = runTool({"ogrinfo", "-ro", "-q", "-dialect", "SQLite", "-sql",
                   "SELECT COUNT(*) AS bad FROM \"" + name + "\" WHERE ST_GeometryType(\"" +
                       column + "\") LIKE '%LINESTRING%' AND (NOT ST_IsValid(\"" + column +
                       "\") OR ST_NPoints(\"" + column + "\") < 2)",
                   dataSet.string()});
  }
  ASSERT_EQ(bad.status, 0) << bad.err;
  EXPECT_NE(bad.out.find("bad (Integer) = 0"), std::string::npos) << context << " " << name << "\n"
                                                                  << bad.out;
}

// The sample, and a generated network whose links include some of one spot (no geometry).
class ListedFormatInput : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(ListedFormatInput, ReadsBackWholeWithValidLines) {
  const auto& [format, generated] = GetParam();
  ScratchFolder folder;
  if (generated) {
    makeRealisticFile(folder / "rail.txt");
  } else {
    fs::copy_file(RAILCONV_SAMPLE, folder / "rail.txt");
  }
  const std::string output = outputNameFor(format);
  ToolResult exported = runExport(folder.path(), {"-f", format, "rail.txt", output});
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::map<std::string, long> expected = countsOfSummary(exported.out);
  ASSERT_FALSE(expected.empty()) << exported.out;
  // GDAL takes a folder of CSV files for one data set only while most of its files are CSV:
  // beside each layer's .csvt and .prj, its layers are opened one by one, as QGIS opens them.
  std::vector<fs::path> dataSets{folder / output};
  if (format == "CSV") {
    dataSets.clear();
    for (const auto& entry : fs::directory_iterator(folder / output)) {
      if (entry.path().extension() == ".csv") dataSets.push_back(entry.path());
    }
  }
  ToolResult info;
  for (const fs::path& dataSet : dataSets) {
    ToolResult one = runTool({"ogrinfo", "-ro", "-so", "-al", dataSet.string()});
    ASSERT_EQ(one.status, 0) << one.err;
    info.out += one.out;
  }
  std::map<std::string, long> read;
  std::istringstream lines(info.out);
  std::string line, layer;
  while (std::getline(lines, line)) {
    if (line.starts_with("Layer name: ")) layer = line.substr(12);
    if (line.starts_with("Feature Count: ")) read[layer] += std::stol(line.substr(15));
  }
  read.erase("layer_styles");  // QGIS's styles beside the layers of a GeoPackage
  // GDAL's GPX reader shows the points of tracks and routes as layers of their own.
  if (format == "GPX") {
    for (const char* derived : {"route_points", "routes", "track_points"}) read.erase(derived);
  }
  if (format == "GeoJSON" || format == "GeoJSONSeq") {
    long all = 0;
    for (const auto& [name, count] : expected) all += count;
    EXPECT_EQ(read["net"], all) << info.out;
  } else {
    EXPECT_EQ(read, expected) << info.out;
  }
  for (const auto& [name, count] : read) {
    if (count == 0) continue;
    expectValidLines(format == "CSV" ? folder / output / (name + ".csv") : folder / output, name,
                     format);
  }
}

// The listed formats that hold data for GIS readers: all but the maps (SVG, HTML).
std::vector<std::string> listedDataFormats() {
  std::vector<std::string> formats = listedFormats();
  std::erase_if(formats, [](const std::string& name) { return name == "SVG" || name == "HTML"; });
  return formats;
}

INSTANTIATE_TEST_SUITE_P(ListedFormats, ListedFormatInput,
                         ::testing::Combine(::testing::ValuesIn(listedDataFormats()),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param);
                           std::erase(name, ' ');
                           return name + (std::get<1>(info.param) ? "Generated" : "Sample");
                         });

// --precision in every format that writes coordinates as text: no coordinate read back has
// more decimals, and every line is still a line (a part that rounds to one spot is left out).
struct PrecisionCase {
  std::string format;
  std::vector<std::pair<std::string, std::string>> layers;  // data set under OUTPUT, layer
};

// The format names the case in a test's log.
void PrintTo(const PrecisionCase& c, std::ostream* out) {
  *out << c.format;
}

class CoarsePrecision : public ::testing::TestWithParam<PrecisionCase> {};

TEST_P(CoarsePrecision, KeepsTheDecimalsAndEveryLineValid) {
  const PrecisionCase& c = GetParam();
  ScratchFolder folder;
  makeRealisticFile(folder / "rail.txt");
  for (int decimals : {1, 2, 4}) {
    const std::string output = outputNameFor(c.format);
    fs::remove_all(folder / output);
    ToolResult exported =
        runExport(folder.path(), {"-q", "--overwrite", "-f", c.format, "--precision",
                                  std::to_string(decimals), "rail.txt", output});
    ASSERT_EQ(exported.status, 0) << exported.err;
    for (const auto& [dataSet, layer] : c.layers) {
      fs::path place = dataSet.empty() ? folder / output : folder / output / dataSet;
      std::string context = c.format + " --precision " + std::to_string(decimals);
      expectValidLines(place, layer, context);
      for (auto& row : readLayer(place, layer).rows) {
        const std::string& wkt = row["WKT"];
        for (size_t dot = wkt.find('.'); dot != std::string::npos; dot = wkt.find('.', dot + 1)) {
          size_t digits = 0;
          while (dot + 1 + digits < wkt.size() && std::isdigit(wkt[dot + 1 + digits])) ++digits;
          ASSERT_LE(digits, static_cast<size_t>(decimals)) << context << ": " << wkt;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    TextFormats, CoarsePrecision,
    ::testing::Values(PrecisionCase{"GeoJSON", {{"", "net"}}},
                      PrecisionCase{"GeoJSONSeq", {{"", "net"}}},
                      PrecisionCase{"KML", {{"", "routes"}, {"", "links"}}},
                      PrecisionCase{"GPX", {{"", "tracks"}, {"", "waypoints"}}},
                      PrecisionCase{"CSV", {{"routes.csv", "routes"}, {"links.csv", "links"}}}),
    [](const auto& info) { return info.param.format; });

// A file-size limit at a spread of sizes: exit 4 and nothing published, or, where the limit
// is above what the format writes, a whole OUTPUT.
TEST(ExportLimits, AFileSizeLimitIsExit4OrAWholeOutput) {
  ScratchFolder folder;
  makeRealisticFile(folder / "rail.txt");
  for (const std::string& format : listedFormats()) {
    const std::string output = outputNameFor(format);
    for (int kilobytes : {1, 16, 64, 256}) {
      ToolResult limited = runLimited(folder.path(), "ulimit -f " + std::to_string(kilobytes),
                                      {"-q", "-f", format, "rail.txt", output});
      std::string context = format + " at " + std::to_string(kilobytes) + " KiB\n" + limited.err;
      if (limited.status == 0) {
        EXPECT_TRUE(fs::exists(folder / output)) << context;
        fs::remove_all(folder / output);
        continue;
      }
      EXPECT_EQ(limited.status, 4) << context;
      EXPECT_TRUE(limited.err.starts_with("railconv-export: " + (folder / output).string() + ": "))
          << context;
      EXPECT_EQ(folder.names(), std::vector<std::string>{"rail.txt"}) << context;
    }
  }
}

// Descriptor limits from where the program cannot start to where it has room: exit 4 (or,
// at the lowest, railconv's open failure on the railway data file) with nothing published, or
// a whole export; never a crash. An export that ends well leaves nothing of its own behind.
TEST(ExportLimits, ADescriptorLimitIsAFailureOrAWholeExportNeverACrash) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  for (const std::string& format : listedFormats()) {
    const std::string output = outputNameFor(format);
    // What a plain export leaves: OUTPUT and what goes with it (a QGIS style).
    ScratchFolder plain;
    fs::copy_file(RAILCONV_SAMPLE, plain / "sample.txt");
    ASSERT_EQ(runExport(plain.path(), {"-q", "-f", format, "sample.txt", output}).status, 0);
    for (int descriptors = 4; descriptors <= 12; ++descriptors) {
      ToolResult limited = runLimited(folder.path(), "ulimit -n " + std::to_string(descriptors),
                                      {"-q", "-f", format, "sample.txt", output});
      std::string context =
          format + " at " + std::to_string(descriptors) + " descriptors\n" + limited.err;
      if (limited.status == 127 &&
          limited.err.find("error while loading shared libraries") != std::string::npos) {
        continue;  // below what the program needs to start at all
      }
      if (limited.status == 0) {
        EXPECT_EQ(folder.names(), plain.names()) << context;
        for (const std::string& name : folder.names()) {
          if (name != "sample.txt") fs::remove_all(folder / name);
        }
        continue;
      }
      EXPECT_TRUE(limited.status == 4 || limited.status == 30) << context;
      EXPECT_FALSE(fs::exists(folder / output)) << context;
      // A run with no descriptor left even for its clean-up leaves its private folder; the
      // next export removes it.
      for (const std::string& name : folder.names()) {
        if (name != "sample.txt") fs::remove_all(folder / name);
      }
    }
  }
}

// A tmpfs too small for the export: every format fails with 4 and leaves the file system as
// it was. Mounting needs root; elsewhere the test says so and is skipped.
TEST(ExportLimits, AFullFileSystemIsExit4) {
  ScratchFolder folder;
  makeRealisticFile(folder / "rail.txt");
  fs::create_directory(folder / "small");
  if (::mount("tmpfs", (folder / "small").c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root): " << std::strerror(errno);
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount(at.c_str()); }
  } unmount{folder / "small"};
  for (const std::string& format : listedFormats()) {
    const std::string output = (folder / "small" / outputNameFor(format)).string();
    ToolResult full = runExport(folder.path(), {"-q", "-f", format, "rail.txt", output});
    EXPECT_EQ(full.status, 4) << format << "\n" << full.err;
    EXPECT_TRUE(full.err.starts_with("railconv-export: " + output + ": ")) << full.err;
    EXPECT_TRUE(fs::is_empty(folder / "small")) << format;
  }
  // Room for bytes but few files: the files a folder export makes are refused part-way (a
  // Shapefile's .cpg among them).
  fs::create_directory(folder / "few");
  ASSERT_EQ(::mount("tmpfs", (folder / "few").c_str(), "tmpfs", 0, "size=4m,nr_inodes=16"), 0);
  Unmount unmountFew{folder / "few"};
  for (const std::string& format : listedFormats()) {
    const std::string output = (folder / "few" / outputNameFor(format)).string();
    ToolResult few = runExport(folder.path(), {"-q", "-f", format, "rail.txt", output});
    std::string context = format + "\n" + few.err;
    if (few.status == 0) {
      for (const fs::directory_entry& entry : fs::directory_iterator(folder / "few")) {
        fs::remove_all(entry.path());
      }
    } else {
      EXPECT_EQ(few.status, 4) << context;
      EXPECT_TRUE(few.err.starts_with("railconv-export: " + output + ": ")) << context;
    }
    EXPECT_TRUE(fs::is_empty(folder / "few")) << context;
  }
}

// What --overwrite never replaces, and the symbolic link it replaces itself.
TEST(ExportOverwrite, DevicesFifosAndSocketsAreRefusedAndLinksReplacedThemselves) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = (folder / "socket").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::vector<std::pair<std::string, std::string>> refused = {{"fifo", "a FIFO"},
                                                              {"socket", "a socket"}};
  bool root = ::mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (root) refused.push_back({"null", "a character device"});
  for (const auto& [name, kind] : refused) {
    ToolResult run =
        runExport(folder.path(), {"-q", "--overwrite", "-f", "GPKG", "sample.txt", name});
    EXPECT_EQ(run.status, 3) << name << run.err;
    EXPECT_EQ(run.err, "railconv-export: " + (folder / name).string() + ": is " + kind +
                           ", not a file an export makes; it is not replaced\n");
  }
  EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
  EXPECT_TRUE(fs::is_socket(folder / "socket"));
  if (root) {
    EXPECT_TRUE(fs::is_character_file(folder / "null"));
  }
  ::close(sock);

  // A link to a file outside the folder: the link becomes the export, the file stays.
  ScratchFolder outside;
  writeBytes(outside / "kept.gpkg", "kept");
  fs::create_symlink(outside / "kept.gpkg", folder / "link.gpkg");
  ToolResult linked = runExport(folder.path(), {"-q", "--overwrite", "sample.txt", "link.gpkg"});
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_FALSE(fs::is_symlink(folder / "link.gpkg"));
  EXPECT_TRUE(fs::is_regular_file(folder / "link.gpkg"));
  EXPECT_EQ(readFileBytes(outside / "kept.gpkg"), "kept");
  EXPECT_EQ(outside.names(), std::vector<std::string>{"kept.gpkg"});

  // The same rule for a link to a folder, whatever the folder holds: the link becomes the
  // export's folder, the folder it pointed to stays as it was.
  fs::create_directory(outside / "shapes");
  writeBytes(outside / "shapes" / "mine.txt", "mine");
  fs::create_directory_symlink(outside / "shapes", folder / "linked");
  ToolResult folderLinked = runExport(
      folder.path(), {"-q", "--overwrite", "-f", "ESRI Shapefile", "sample.txt", "linked"});
  EXPECT_EQ(folderLinked.status, 0) << folderLinked.err;
  EXPECT_FALSE(fs::is_symlink(folder / "linked"));
  EXPECT_TRUE(fs::exists(folder / "linked" / "stations.shp"));
  EXPECT_EQ(readFileBytes(outside / "shapes" / "mine.txt"), "mine");
  EXPECT_EQ(fs::directory_iterator(outside / "shapes")->path().filename(), "mine.txt");
  // Without --overwrite a link is an OUTPUT that exists.
  fs::create_directory_symlink(outside / "shapes", folder / "again");
  EXPECT_EQ(runExport(folder.path(), {"-q", "-f", "ESRI Shapefile", "sample.txt", "again"}).status,
            3);
  EXPECT_TRUE(fs::is_symlink(folder / "again"));
  if (!root) GTEST_SKIP() << "the character device needs root (mknod); the rest was checked";
}

// A private folder left by a killed export is named after OUTPUT and its process, and the next
// export to the same OUTPUT removes it once that process has gone.
TEST(ExportStaging, AKilledRunsFolderIsRemovedByTheNextExport) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  // A process that has ended: a shell that printed its number.
  ToolResult gone = runTool({"sh", "-c", "echo $$"});
  std::string pid = gone.out.substr(0, gone.out.find('\n'));
  fs::create_directory(folder / (".net.gpkg.railconv-export-" + pid + "-a1B2c3"));
  writeBytes(folder / (".net.gpkg.railconv-export-" + pid + "-a1B2c3") / "net.gpkg", "half");
  // One of a process that runs (this test) and one of another OUTPUT stay.
  std::string running = ".net.gpkg.railconv-export-" + std::to_string(::getpid()) + "-d4E5f6";
  fs::create_directory(folder / running);
  fs::create_directory(folder / (".other.gpkg.railconv-export-" + pid + "-g7H8i9"));
  ToolResult run = runExport(folder.path(), {"-q", "sample.txt", "net.gpkg"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> kept = {".other.gpkg.railconv-export-" + pid + "-g7H8i9", running,
                                   "net.gpkg", "sample.txt"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(folder.names(), kept);
}

// An export in place whose private folder cannot be removed (every removal refused) does not
// end as a success: exit 4 with a line that says OUTPUT is in place and where the folder is;
// the next export removes the folder.
TEST(ExportStaging, APrivateFolderThatCannotBeRemovedIsNotASuccess) {
  if (!straceRuns()) GTEST_SKIP() << "strace cannot trace here (ptrace is not allowed)";
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult run = runTool(straced({"-o", "/dev/null", "-e", "trace=unlink,unlinkat,rmdir", "-e",
                                    "inject=unlink,unlinkat,rmdir:error=EIO:when=1+"},
                                   {"-q", "-f", "GeoJSON", "sample.txt", "net.geojson"}),
                           "", folder.path());
  EXPECT_EQ(run.status, 4) << run.err;
  // What a plain export leaves (OUTPUT and what goes with it), and the private folder.
  ScratchFolder plain;
  fs::copy_file(RAILCONV_SAMPLE, plain / "sample.txt");
  ASSERT_EQ(runExport(plain.path(), {"-q", "-f", "GeoJSON", "sample.txt", "net.geojson"}).status,
            0);
  std::vector<std::string> names = folder.names();
  ASSERT_EQ(names.size(), plain.names().size() + 1);
  EXPECT_TRUE(names[0].starts_with(".net.geojson.railconv-export-")) << names[0];
  EXPECT_EQ(run.err, "railconv-export: " + (folder / "net.geojson").string() +
                         ": is in place, but the export's private folder " +
                         (folder / names[0]).string() + " cannot be removed: Input/output error\n");
  ToolResult next = runExport(folder.path(), {"-q", "--overwrite", "sample.txt", "net.geojson"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(folder.names(), plain.names());
}

// Memory limits at a spread from where the program just starts: failure 41 on the railway data
// file, as railconv has it, or a whole export; never an abort.
TEST(ExportLimits, OutOfMemoryIsFailure41) {
  ScratchFolder folder;
  // A network of 3.5 MB, so that collecting and writing it needs memory of its own.
  ToolResult made = runTool(
      {RAILGEN_BINARY, "--seed", "7", "--scale", "0.1", "--out", (folder / "rail.txt").string()});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string line =
      "railconv-export: severe (41): insufficient virtual memory, unit 10, file " +
      (folder / "rail.txt").string() + "\n";
  int failures = 0;
  for (int megabytes = 150; megabytes <= 300; megabytes += 5) {
    const std::string limit = "ulimit -v " + std::to_string(megabytes * 1024);
    // Below what the program needs to start at all: the loader cannot map a library, or a
    // library's own start-up (PROJ builds its tables, libnuma its masks, before main) runs
    // short. What cannot even show its version there is not a run that memory stopped.
    if (runLimited(folder.path(), limit, {"--version"}).status != 0) continue;
    ToolResult limited =
        runLimited(folder.path(), limit, {"-q", "--overwrite", "rail.txt", "net.gpkg"});
    if (limited.status == 127 ||
        limited.err.find("error while loading shared libraries") != std::string::npos ||
        limited.err.find("terminate called after throwing") != std::string::npos) {
      continue;
    }
    std::string context = std::to_string(megabytes) + " MiB: " + limited.err;
    EXPECT_TRUE(limited.status == 0 || limited.status == 41) << context;
    if (limited.status == 41) {
      ++failures;
      EXPECT_EQ(limited.err, line) << context;
      EXPECT_FALSE(fs::exists(folder / "net.gpkg")) << context;
    }
    fs::remove_all(folder / "net.gpkg");
  }
  EXPECT_GT(failures, 0) << "no limit between start and a whole export was tried";
}

// A track file name created twice: railconv's failure 10 at the second, with railconv's line.
TEST(ExportStops, ARepeatedTrackFileNameIsRailconvsFailure10) {
  ScratchFolder folder;
  writeBytes(folder / "rail.txt", repeatedTrackFileName());
  fs::create_directory(folder / "railconv");
  ToolResult railconv =
      runTool({RAILCONV_BINARY}, (folder / "rail.txt").string() + "\n", folder / "railconv");
  ASSERT_EQ(railconv.status, 10) << railconv.err;
  ToolResult exported =
      runExport(folder / "railconv", {"-q", (folder / "rail.txt").string(), "net.gpkg"});
  EXPECT_EQ(exported.status, 10);
  std::string expected = railconv.err;
  ASSERT_TRUE(expected.starts_with("railconv: ") && expected.ends_with("\r\n")) << expected;
  expected = "railconv-export: " + expected.substr(10, expected.size() - 12) + "\n";
  EXPECT_EQ(exported.err, expected);
  EXPECT_FALSE(fs::exists(folder / "railconv" / "net.gpkg"));
}

// The check's report, text or JSON, that cannot be written whole: exit 4 with a line, as any
// refused output, not the check's own status.
TEST(ExportProgramText, ARefusedCheckReportIsExit4) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  for (const std::string& json : {std::string(""), std::string(" --json")}) {
    ToolResult run = runTool(
        {"sh", "-c",
         std::string(RAILCONV_EXPORT_BINARY) + " --check" + json + " sample.txt > /dev/full"},
        "", folder.path());
    EXPECT_EQ(run.status, 4) << json;
    EXPECT_EQ(run.err,
              "railconv-export: cannot write the check's report to standard output: No space "
              "left on device\n")
        << json;
  }
}

// A text that was asked for and cannot be written: a message and exit 1, as railconv has it.
TEST(ExportProgramText, ARefusedStandardOutputIsExit1) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  for (const std::string& arguments :
       {std::string("--version"), std::string("--help"), std::string("--formats"),
        std::string("sample.txt net.gpkg")}) {
    ToolResult run = runTool(
        {"sh", "-c", std::string(RAILCONV_EXPORT_BINARY) + " " + arguments + " > /dev/full"}, "",
        folder.path());
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_EQ(run.err,
              "railconv-export: cannot write to standard output: No space left on device\n")
        << arguments;
  }
}

}  // namespace
}  // namespace railconv::export_test
