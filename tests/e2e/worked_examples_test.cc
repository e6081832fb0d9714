// Every fixture folder is one whole run of the real program: its console bytes and every byte
// of every file it leaves must match.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/folder_checks.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/railway_file_builder.h"

namespace railconv::e2e {
namespace {
namespace fs = std::filesystem;

struct Fixture {
  fs::path folder;
  std::string inputName;  // the one file beside stdout.bin and expected/
};

std::vector<Fixture> fixtures() {
  std::vector<Fixture> found;
  for (const auto& entry : fs::directory_iterator(RAILCONV_FIXTURES)) {
    if (!entry.is_directory()) continue;
    Fixture fixture{entry.path(), ""};
    for (const auto& file : fs::directory_iterator(entry.path())) {
      std::string name = file.path().filename().string();
      if (file.is_regular_file() && name != "stdout.bin") fixture.inputName = name;
    }
    found.push_back(fixture);
  }
  std::sort(found.begin(), found.end(),
            [](const Fixture& a, const Fixture& b) { return a.folder < b.folder; });
  return found;
}

TEST(WorkedExamples, EveryFixtureRunsToItsExpectedBytes) {
  std::vector<Fixture> all = fixtures();
  ASSERT_GE(all.size(), 3u) << "fixtures missing under " << RAILCONV_FIXTURES;
  for (const Fixture& fixture : all) {
    SCOPED_TRACE(fixture.folder.filename().string());
    ASSERT_FALSE(fixture.inputName.empty());
    std::string input = readBytes(fixture.folder / fixture.inputName).value();

    TempFolder run;
    run.writeFile(fixture.inputName, input);
    ProgramResult result = runProgram(run.path(), fixture.inputName + "\n");

    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(printable(result.stdoutBytes, 1000),
              printable(readBytes(fixture.folder / "stdout.bin").value(), 1000));

    std::map<std::string, std::string> expected = folderEntries(fixture.folder / "expected");
    expected[fixture.inputName] = input;
    expectSameEntries(folderEntries(run.path()), expected);
  }
}

// The typed row ends at its line feed; a CR before it, or no row end at all, changes nothing.
TEST(WorkedExamples, TypedNameRowEndsDoNotChangeTheRun) {
  const fs::path folder = fs::path(RAILCONV_FIXTURES) / "worked_track";
  const std::string input = readBytes(folder / "input.txt").value();
  const std::string expectedStdout = readBytes(folder / "stdout.bin").value();
  struct Typing {
    const char* name;
    std::string bytes;
  };
  for (const Typing& typing : {Typing{"CR LF", "input.txt\r\n"}, Typing{"no row end", "input.txt"},
                               Typing{"trailing blanks", "input.txt      \n"},
                               Typing{"second row ignored", "input.txt\nother.txt\n"}}) {
    SCOPED_TRACE(typing.name);
    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramResult result = runProgram(run.path(), typing.bytes);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(printable(result.stdoutBytes, 1000), printable(expectedStdout, 1000));
    std::map<std::string, std::string> expected = folderEntries(folder / "expected");
    expected["input.txt"] = input;
    expectSameEntries(folderEntries(run.path()), expected);
  }
}

// The datum comes from the typed text as cut to 80 bytes, folder parts included; the outputs
// always go to the current folder.
TEST(WorkedExamples, TypedNameDecidesTheDatum) {
  const fs::path fixturesRoot(RAILCONV_FIXTURES);
  const std::string input = readBytes(fixturesRoot / "worked_track" / "input.txt").value();
  const std::string longName = std::string(76, 'n') + ".txt";  // 80 bytes
  struct Case {
    const char* name;
    std::string folder;  // where the input is put ("" for the run folder)
    std::string fileName;
    std::string typed;
    const char* expectedFixture;
  };
  const std::vector<Case> cases = {
      {"2K in a folder name", "data2K", "input.txt", "data2K/input.txt", "worked_track_wgs84"},
      {"lower-case 2k", "data2k", "input.txt", "data2k/input.txt", "worked_track"},
      {"name cut after 80 bytes", "", longName, longName + "EXTRA.txt", "worked_track"},
      {"2K after byte 80", "", longName, longName + "2K", "worked_track"},
      {"2K across bytes 79 and 80", "", std::string(78, 'n') + "2K", std::string(78, 'n') + "2K",
       "worked_track_wgs84"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path fixture = fixturesRoot / c.expectedFixture;
    TempFolder run;
    std::map<std::string, std::string> expected = folderEntries(fixture / "expected");
    if (c.folder.empty()) {
      run.writeFile(c.fileName, input);
      expected[c.fileName] = input;
    } else {
      fs::create_directory(run.path() / c.folder);
      run.writeFile(c.folder + "/" + c.fileName, input);
      expected[c.folder] = "\x01<folder>";
    }
    ProgramResult result = runProgram(run.path(), c.typed + "\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(printable(result.stderrBytes), "");
    EXPECT_EQ(printable(result.stdoutBytes, 1000),
              printable(readBytes(fixture / "stdout.bin").value(), 1000));
    expectSameEntries(folderEntries(run.path()), expected);
    if (!c.folder.empty()) {
      EXPECT_EQ(folderEntries(run.path() / c.folder),
                (std::map<std::string, std::string>{{c.fileName, input}}));
    }
  }
}

// Stale outputs of an earlier run are replaced whole, even when the run writes no row into
// them (this input has no route, so its ledger ends up empty).
TEST(WorkedExamples, LongerStaleLedgerAndStationFileAreReplacedExactly) {
  const fs::path folder = fs::path(RAILCONV_FIXTURES) / "worked_station";
  const std::string input = readBytes(folder / "input.txt").value();
  TempFolder run;
  run.writeFile("input.txt", input);
  const std::string stale(5000, 'x');
  run.writeFile("station.pot", stale);
  run.writeFile(kLedgerName, stale);
  ProgramResult result = runProgram(run.path(), std::string("input.txt\n"));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.stderrBytes, "");
  std::map<std::string, std::string> expected = folderEntries(folder / "expected");
  expected["input.txt"] = input;
  expectSameEntries(folderEntries(run.path()), expected);
}

}  // namespace
}  // namespace railconv::e2e
