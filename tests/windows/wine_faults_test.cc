// The faults of the input and output files that exist on Windows, under Wine: the same failure
// numbers and lines (with Windows paths) as on Linux, the same files left, the input untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/fault_cases.h"
#include "tests/e2e/folder_checks.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"
#include "tests/windows/wine_support.h"

namespace railconv::wine {
namespace {
namespace fs = std::filesystem;
using namespace railconv::e2e;

constexpr int kInputUnit = 10;

TEST(WineInputFaults, OpeningTheInputStopsBeforeAnyFileIsCreated) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> setUp;  // beside input.txt
    std::string typed;
    int number;
    std::string pathName;  // the name whose full path the failure line shows ("": a device)
  };
  const auto none = [](const TempFolder&) {};
  const std::vector<Case> cases = {
      {"missing file", none, "missing.txt", 29, "missing.txt"},
      {"missing folder", none, "nofolder\\input.txt", 29, "nofolder\\input.txt"},
      {"a folder", [](const TempFolder& f) { fs::create_directory(f.path() / "sub"); }, "sub", 30,
       "sub"},
      // The device reads as empty, but the input is read three times: it must be a file.
      {"a device", none, "NUL", 30, ""},
      // The failure line shows the NUL as \x00, on Windows as on Linux.
      {"NUL byte in the name", none, std::string("in\0put.txt", 10), 43, "in\\x00put.txt"},
      {"code that Shift-JIS leaves undefined", none, "\x85\x40.txt", 43, "\x85\x40.txt"},
  };
  const std::string input = smallNetwork().bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile("input.txt", input);
    c.setUp(run);
    const Files before = folderEntries(run.path());
    ProgramResult result = runUnderWine(run.path(), c.typed + "\n");
    const std::string path =
        c.pathName.empty() ? "\\\\.\\" + c.typed : windowsPath(run.path(), c.pathName);
    expectFailure(result, c.number, kInputUnit, path);
    EXPECT_EQ(printable(result.stdoutBytes), printable(kPrompt));
    expectSameEntries(folderEntries(run.path()), before);
  }
}

// Where the run got to when the railway data file failed, and so which files it leaves.
enum class Stage { loading, stationFile, firstLineRecord };

Files filesLeftAt(Stage stage, const std::string& input) {
  const SmallNetworkOutputs out = smallNetworkOutputs();
  Files files{{"input.txt", input}};
  if (stage == Stage::loading) return files;
  files[kLedgerName] = out.ledger;
  files["station.pot"] = stage == Stage::stationFile ? kTokyoDatumLine : out.stationPot;
  return seenFromLinux(files);
}

size_t rowIndex(const std::vector<Row>& rows, Section section) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].section == section) return i;
  }
  return rows.size();
}

TEST(WineInputFaults, ACutFileOrABadDigitStopsTheRun) {
  struct Case {
    const char* name;
    Section section;  // the first row of this section...
    size_t cutAt;     // ...is cut here (npos: not cut)
    size_t column;    // ...or gets `bytes` at this column (from 1)
    std::string bytes;
    int number;
    Stage stage;
  };
  constexpr size_t kNotCut = std::string::npos;
  const std::vector<Case> cases = {
      {"file cut inside the header", Section::header, 7, 0, "", 24, Stage::loading},
      {"file cut before the point rows", Section::pointRow, 0, 0, "", 24, Stage::loading},
      {"letter in a point", Section::pointRow, kNotCut, 2, "x", 64, Stage::loading},
      {"letter in a node's longitude", Section::node, kNotCut, 17, "x", 64, Stage::stationFile},
      {"point in a route code", Section::lineHeader, kNotCut, 44, ".", 64, Stage::firstLineRecord},
  };
  const std::vector<Row> rows = smallNetwork().rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Row> spoilt = rows;
    const size_t at = rowIndex(spoilt, c.section);
    std::string input;
    if (c.cutAt != kNotCut) {
      input = RailwayFile::joinRows({spoilt.begin(), spoilt.begin() + at}) +
              spoilt[at].text.substr(0, c.cutAt);
    } else {
      spoilt[at].text.replace(c.column - 1, c.bytes.size(), c.bytes);
      input = RailwayFile::joinRows(spoilt);
    }
    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramResult result = runUnderWine(run.path(), "input.txt\n");
    expectFailure(result, c.number, kInputUnit, windowsPath(run.path(), "input.txt"));
    expectSameEntries(folderEntries(run.path()), filesLeftAt(c.stage, input));
  }
}

const FaultRunner kUnderWine{
    [](const fs::path& folder, const std::string& typed) { return runUnderWine(folder, typed); },
    nameSeenFromLinux, windowsPath};

TEST(WineOutputFaults, AnExistingTrackFileIsNeverOverwritten) {
  expectExistingTrackFileIsNeverOverwritten(kUnderWine);
}

TEST(WineOutputFaults, AFolderInPlaceOfAnOutput) {
  const SmallNetworkOutputs out = smallNetworkOutputs();
  expectAFolderInPlaceOfAnOutputStops(
      kUnderWine,
      {{kLedgerName, 30, 10, {}},
       {kAozoraTrack, 10, 20, {{kLedgerName, out.ledger}, {"station.pot", out.stationPot}}}});
}

// A Linux device seen through Wine: writes to /dev/full fail as a full disk's would.
TEST(WineOutputFaults, ARefusedWriteIsWriteError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  expectARefusedWriteIsWriteError(kUnderWine);
}

// An output name that reaches the railway data file, by its own name or a hard link (the
// same volume serial number and file index), is refused before anything is written to it.
TEST(WineOutputFaults, TheInputIsNeverWrittenAsAnOutput) {
  const std::string input = smallNetwork().bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  struct Case {
    const char* name;
    std::string inputName;  // Shift-JIS
    std::string hardLink;   // another name of the input, or ""
    int unit;
    std::string refused;
    Files expected;  // without the input file itself
  };
  const std::vector<Case> cases = {
      {"typed as the ledger name", kLedgerName, "", 10, kLedgerName, {}},
      {"typed as a track file name",
       kAozoraTrack,
       "",
       20,
       kAozoraTrack,
       {{kLedgerName, out.ledger}, {"station.pot", out.stationPot}}},
      {"hard link as the ledger", "data.txt", kLedgerName, 10, kLedgerName, {{kLedgerName, input}}},
      {"hard link as station.pot",
       "data.txt",
       "station.pot",
       20,
       "station.pot",
       {{kLedgerName, out.ledger}, {"station.pot", input}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    const std::string inputFile = nameSeenFromLinux(c.inputName);
    run.writeFile(inputFile, input);
    if (!c.hardLink.empty()) {
      fs::create_hard_link(run.path() / inputFile, run.path() / nameSeenFromLinux(c.hardLink));
    }
    ProgramResult result = runUnderWine(run.path(), c.inputName + "\n");
    expectFailure(result, 10, c.unit, windowsPath(run.path(), c.refused));
    Files expected = c.expected;
    if (expected.count(c.inputName) == 0) expected[c.inputName] = input;
    expectSameEntries(folderEntries(run.path()), seenFromLinux(expected));
    EXPECT_EQ(readBytes(run.path() / inputFile), input) << "the input is untouched";
  }
}

// As on Linux: the --help and --version texts are what was asked for, so one that cannot be
// written is an error.
TEST(WineOutputFaults, AHelpOrVersionTextThatCannotBeWrittenIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  for (const char* argument : {"--help", "--version"}) {
    SCOPED_TRACE(argument);
    TempFolder run;
    ProgramStart start;
    start.arguments = {argument};
    start.locale = std::nullopt;
    start.program = RAILCONV_BINARY;
    start.stdoutPath = "/dev/full";
    ProgramResult result = runProgram(run.path(), std::string(), start);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.stderrBytes,
              "railconv: cannot write to standard output: No space left on device\n");
  }
}

}  // namespace
}  // namespace railconv::wine
