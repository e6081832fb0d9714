// Output faults that the program on Linux and railconv.exe under Wine must meet alike: the
// cases and their checks, given how to run the program and how its names and paths are seen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/expected_outputs.h"
#include "tests/e2e/folder_checks.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"

namespace railconv::e2e {

struct FaultRunner {
  using Files = std::map<std::string, std::string>;
  // Runs the program in a folder with the given standard input.
  std::function<ProgramResult(const std::filesystem::path&, const std::string&)> run;
  // The name that a file made by the program as `name` (Shift-JIS) has for this test.
  std::function<std::string(const std::string&)> nameSeen;
  // The full path a failure line shows for `name` (Shift-JIS) opened in a folder.
  std::function<std::string(const std::filesystem::path&, const std::string&)> pathShown;

  Files seen(const Files& files) const {
    Files result;
    for (const auto& [name, bytes] : files) result[nameSeen(name)] = bytes;
    return result;
  }
};

inline void expectExistingTrackFileIsNeverOverwritten(const FaultRunner& runner) {
  const std::string input = smallNetwork().bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const std::string old = "rows of an earlier run\r\n";
  struct Case {
    const char* name;
    std::string existing;
    std::string consoleRows;  // after the station rows
    FaultRunner::Files writtenBefore;
  };
  const std::vector<Case> cases = {
      {"first track file", kAozoraTrack, "", {}},
      {"second track file",
       kAkasakaTrack,
       newTrackFileRow(1, 1, kAozoraLine, kAozoraLine),
       {{kAozoraTrack, out.aozoraTrack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile("input.txt", input);
    run.writeFile(runner.nameSeen(c.existing), old);
    ProgramResult result = runner.run(run.path(), "input.txt\n");
    expectFailure(result, 10, 20, runner.pathShown(run.path(), c.existing));
    EXPECT_EQ(printable(result.stdoutBytes, 1000),
              printable(out.consoleBeforeTracks + c.consoleRows, 1000));
    FaultRunner::Files expected = c.writtenBefore;
    expected["input.txt"] = input;
    expected[kLedgerName] = out.ledger;
    expected["station.pot"] = out.stationPot;
    expected[c.existing] = old;
    expectSameEntries(folderEntries(run.path()), runner.seen(expected));
  }
}

// Needs /dev/full: the caller skips without it.
inline void expectARefusedWriteIsWriteError(const FaultRunner& runner) {
  const std::string input = smallNetwork().bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  struct Case {
    std::string output;
    int unit;
    FaultRunner::Files writtenBefore;
  };
  const std::vector<Case> cases = {
      {kLedgerName, 10, {}},
      {"station.pot", 20, {{kLedgerName, out.ledger}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(printable(c.output));
    TempFolder run;
    run.writeFile("input.txt", input);
    std::filesystem::create_symlink("/dev/full", run.path() / runner.nameSeen(c.output));
    ProgramResult result = runner.run(run.path(), "input.txt\n");
    expectFailure(result, 38, c.unit, runner.pathShown(run.path(), c.output));
    FaultRunner::Files expected = c.writtenBefore;
    expected["input.txt"] = input;
    expected[c.output] = "\x01<symlink to /dev/full>";
    expectSameEntries(folderEntries(run.path()), runner.seen(expected));
  }
}

// An output's name taken by a folder: the failure, and what was written before it.
struct FolderInPlaceCase {
  std::string output;
  int number;
  int unit;
  std::map<std::string, std::string> writtenBefore;
};

inline void expectAFolderInPlaceOfAnOutputStops(const FaultRunner& runner,
                                                const std::vector<FolderInPlaceCase>& cases) {
  const std::string input = smallNetwork().bytes();
  for (const FolderInPlaceCase& c : cases) {
    SCOPED_TRACE(printable(c.output));
    TempFolder run;
    run.writeFile("input.txt", input);
    std::filesystem::create_directory(run.path() / runner.nameSeen(c.output));
    ProgramResult result = runner.run(run.path(), "input.txt\n");
    expectFailure(result, c.number, c.unit, runner.pathShown(run.path(), c.output));
    FaultRunner::Files expected = c.writtenBefore;
    expected["input.txt"] = input;
    expected[c.output] = "\x01<folder>";
    expectSameEntries(folderEntries(run.path()), runner.seen(expected));
  }
}

}  // namespace railconv::e2e
