// The output files as the one sink of a walk, with no console: the worked examples give the
// same files, byte for byte, as the program writes for them, however many track files stay
// open.
#include "output/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "input/load_pass.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/railway_text.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are. A file that cannot be opened reads as empty instead of
// raising an error.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The load pass, then a walk whose one sink is the output files.
RunOutcome convertAlone(RunContext& run) {
  return runToOutcome([&] {
    LoadObserver quiet;
    runLoadPass(run, quiet);
    OutputFiles outputs;
    WalkSink* sinks[] = {&outputs};
    walkNetwork(run, datumOfRailwayDataFile(run.inputFileName), sinks);
  });
}

TEST(OutputFiles, AloneInAWalkTheyAreTheFilesOfTheWorkedExamples) {
  struct Case {
    const char* fixture;
    const char* input;
  };
  const Case cases[] = {{"worked_station", "input.txt"},
                        {"worked_track", "input.txt"},
                        {"worked_track_wgs84", "input2K.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const fs::path folder = fs::path(RAILCONV_FIXTURES) / c.fixture;
    MemoryFileSystem files;
    files.files[c.input] = contentOf(folder / c.input);
    RunContext run(files);
    run.inputFileName = c.input;
    RunOutcome outcome = convertAlone(run);
    ASSERT_EQ(outcome.exitStatus, 0);
    std::map<std::string, std::string> expected{{c.input, files.files[c.input]}};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "expected")) {
      expected[entry.path().filename().string()] = contentOf(entry.path());
    }
    EXPECT_EQ(files.files, expected);
  }
}

// Files in memory that keep a chosen number of created files open, and tell which track files
// were opened and how, and which kept ones were checked at their close.
class KeepingFileSystem : public MemoryFileSystem {
 public:
  explicit KeepingFileSystem(size_t keptOpen) : keptOpen_(keptOpen) {}
  std::unique_ptr<ByteSink> openForWriting(const UnitId& unit, std::string_view name,
                                           OpenMode mode) override {
    if (name.ends_with(".trk")) opens.emplace_back(std::string(name), mode);
    return MemoryFileSystem::openForWriting(unit, name, mode);
  }
  size_t createdFilesKeptOpen() override { return keptOpen_; }
  void checkCreatedFileInPlace(const UnitId&, std::string_view name) override {
    checked.emplace_back(name);
  }

  std::vector<std::pair<std::string, OpenMode>> opens;
  std::vector<std::string> checked;

 private:
  size_t keptOpen_;
};

// Three routes whose lines come back to their files: A, B, A, C, A, B, each over one link.
std::string linesComingBack() {
  using namespace input_test;
  const std::pair<int64_t, int> lines[] = {{21000300, 1}, {22000100, 2}, {21000300, 1},
                                           {23000100, 3}, {21000300, 1}, {22000100, 2}};
  std::string links, lineRows;
  for (int key = 1; key <= 3; ++key) links += linkRecord(key, key + 10, 2);
  for (const auto& [route, key] : lines) {
    lineRows += lineHeaderRow(1, route, 1) + row(intColumns(key, 6) + intColumns(key + 10, 6));
  }
  return titleRow() + headerRow({1, 6, 12, 0, 3}) + nodeRow(36000, 36000, 0, 0) + links + lineRows +
         routeRow(21000300, 3, "Alpha") + routeRow(22000100, 3, "Beta") +
         routeRow(23000100, 3, "Gamma");
}

std::map<std::string, std::string> filesOfARun(KeepingFileSystem& files) {
  files.files["rail.txt"] = linesComingBack();
  RunContext run(files);
  run.inputFileName = "rail.txt";
  RunOutcome outcome = convertAlone(run);
  EXPECT_EQ(outcome.exitStatus, 0) << (outcome.failure ? outcome.failure->line() : "");
  return files.files;
}

// A line coming back to a kept file writes on without opening it; a file closed to make room
// is opened again to append (checked by that open), and every file is checked at each close,
// whatever closes it. The files are the same bytes whatever the number kept; a file system
// that keeps none has one file open at a time.
TEST(OutputFiles, KeptTrackFilesAreWrittenOnWithoutOpeningThemAgain) {
  const std::string a = "21Alpha.trk", b = "22Beta.trk", c = "23Gamma.trk";
  constexpr OpenMode create = OpenMode::createExclusive, append = OpenMode::append;
  KeepingFileSystem oneAtATime(1);
  const std::map<std::string, std::string> expected = filesOfARun(oneAtATime);
  ASSERT_EQ(expected.count(a) + expected.count(b) + expected.count(c), 3u);
  struct Case {
    size_t keptOpen;
    std::vector<std::pair<std::string, OpenMode>> opens;
    std::vector<std::string> checked;
  };
  const Case cases[] = {
      {0,
       {{a, create}, {b, create}, {a, append}, {c, create}, {a, append}, {b, append}},
       {a, b, a, c, a, b}},
      {1,
       {{a, create}, {b, create}, {a, append}, {c, create}, {a, append}, {b, append}},
       {a, b, a, c, a, b}},
      // B, used less recently than A, makes room for C and is opened again at the end, after
      // C made room for it; the last two close least recently used first.
      {2, {{a, create}, {b, create}, {c, create}, {b, append}}, {b, c, a, b}},
      {3, {{a, create}, {b, create}, {c, create}}, {c, a, b}},
      {1000, {{a, create}, {b, create}, {c, create}}, {c, a, b}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keptOpen);
    KeepingFileSystem files(k.keptOpen);
    EXPECT_EQ(filesOfARun(files), expected);
    EXPECT_EQ(files.opens, k.opens);
    EXPECT_EQ(files.checked, k.checked);
  }
}

}  // namespace
}  // namespace railconv
