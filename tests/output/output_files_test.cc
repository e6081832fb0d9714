// The output files as the one sink of a walk, with no console: the worked examples give the
// same files, byte for byte, as the program writes for them.
#include "output/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "input/load_pass.h"
#include "tests/support/memory_file_system.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    RunOutcome outcome = runToOutcome([&] {
      LoadObserver quiet;
      runLoadPass(run, quiet);
      OutputFiles outputs;
      WalkSink* sinks[] = {&outputs};
      walkNetwork(run, sinks);
    });
    ASSERT_EQ(outcome.exitStatus, 0);
    std::map<std::string, std::string> expected{{c.input, files.files[c.input]}};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "expected")) {
      expected[entry.path().filename().string()] = contentOf(entry.path());
    }
    EXPECT_EQ(files.files, expected);
  }
}

}  // namespace
}  // namespace railconv
