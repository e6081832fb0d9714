// Faults of the typed name, the console input and the railway data file: each stops the run
// with one failure line naming the unit and the full path, leaves exactly the files expected,
// and never changes the railway data file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/expected_outputs.h"
#include "tests/e2e/folder_checks.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"

namespace railconv::e2e {
namespace {
namespace fs = std::filesystem;

// Unit numbers as the failure line prints them: faults of the railway data file are reported on
// 10, faults of reading the typed name on 5.
constexpr int kInputUnit = 10;
constexpr int kConsoleInputUnit = 5;

// One name typed at the prompt and the failure it must cause. The typed text and the path shown
// are separate fields because the path is made absolute and normalised, and blanks alone count as
// an empty name.
struct OpenCase {
  const char* name;
  std::function<void(const TempFolder&)> setUp;  // beside input.txt, which every case has
  std::string typed;
  int number;
  std::string pathName;  // the name whose full path the failure line shows
};

TEST(InputOpenFaults, StopBeforeAnyFileIsCreated) {
  const auto none = [](const TempFolder&) {};
  const std::vector<OpenCase> cases = {
      {"missing file", none, "missing.txt", 29, "missing.txt"},
      {"missing folder", none, "nofolder/input.txt", 29, "nofolder/input.txt"},
      {"path shown normalised", none, "./nofolder//missing.txt", 29, "nofolder/missing.txt"},
      {"below a plain file", none, "input.txt/x", 29, "input.txt/x"},
      {"dangling link", [](const TempFolder& f) { fs::create_symlink("gone.txt", f.path() / "l"); },
       "l", 29, "l"},
      {"a folder", [](const TempFolder& f) { fs::create_directory(f.path() / "sub"); }, "sub", 30,
       "sub"},
      {"the run folder itself", none, ".", 30, "."},
      {"link loop", [](const TempFolder& f) { fs::create_symlink("loop", f.path() / "loop"); },
       "loop", 30, "loop"},
      {"empty name", none, "", 43, ""},
      {"blanks only", none, "        ", 43, ""},
  };
  const std::string input = smallNetwork().bytes();
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile("input.txt", input);
    c.setUp(run);
    const auto before = folderEntries(run.path());
    ProgramResult result = runProgram(run.path(), c.typed + "\n");
    expectFailure(result, c.number, kInputUnit, fullPath(run.path(), c.pathName));
    EXPECT_EQ(printable(result.stdoutBytes), printable(kPrompt));
    expectSameEntries(folderEntries(run.path()), before);
  }
}

// The failure line shows the name as it was opened, on one line: a control byte as \xHH, and a
// ".." after a folder (a link, perhaps) as typed rather than climbed in the text.
TEST(InputOpenFaults, TheTypedNameIsShownAsOpened) {
  struct Case {
    const char* name;
    std::string typed;
    int number;
    std::string shown;  // after the run folder's full path and "/"
  };
  const std::vector<Case> cases = {
      {"NUL byte", std::string("in\0put.txt", 10), 43, "in\\x00put.txt"},
      {"carriage return inside", "a\rb.txt", 29, "a\\x0Db.txt"},
      {"tab, escape and DEL", "a\tb\x1B[31m\x7F.txt", 29, "a\\x09b\\x1B[31m\\x7F.txt"},
      // ソ.txt: its second byte is a backslash, and it stays part of the character
      {"Shift-JIS", "\x83\x5C.txt", 29, "\x83\x5C.txt"},
      {"parent of a missing folder", "nofolder/../missing.txt", 29, "nofolder/../missing.txt"},
      // lnk leads to deep/inner: the system looks for deep/input.txt, not the input.txt here
      {"parent of a link", "lnk/../input.txt", 29, "lnk/../input.txt"},
  };
  const std::string input = smallNetwork().bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile("input.txt", input);
    fs::create_directories(run.path() / "deep/inner");
    fs::create_directory_symlink("deep/inner", run.path() / "lnk");
    const auto before = folderEntries(run.path());
    ProgramResult result = runProgram(run.path(), c.typed + "\n");
    EXPECT_EQ(result.exitStatus, c.number);
    EXPECT_EQ(printable(result.stderrBytes),
              printable(failureLine(c.number, kInputUnit,
                                    fs::canonical(run.path()).string() + "/" + c.shown)));
    EXPECT_EQ(printable(result.stdoutBytes), printable(kPrompt));
    expectSameEntries(folderEntries(run.path()), before);
  }
}

// The railway data file rewritten in place (the same file, as `cp new.txt input.txt` does)
// between the first reading and the second: the second stops before it writes anything, so
// no output mixes the two versions.
TEST(InputChangedDuringTheRun, ASecondReadingOfAChangedFileStopsBeforeAnyOutput) {
  RailwayFile edited = smallNetwork();
  edited.stations[0].name = "X";
  struct Case {
    const char* name;
    std::string rewritten;
  };
  const std::vector<Case> cases = {
      {"another size", edited.bytes()},
      {"the same size",
       [] {
         std::string bytes = smallNetwork().bytes();
         bytes.back() = bytes.back() == ' ' ? 'x' : ' ';
         return bytes;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile("input.txt", smallNetwork().bytes());
    // The console's pipe is full after the prompt: the run waits in the link count row, in the
    // middle of its first reading, until the test reads.
    ProgramStart start;
    start.outputRoom = kPrompt.size();
    RunningProgram program(run.path(), start);
    program.type("input.txt\n");
    ASSERT_TRUE(program.waitUntilAsleepHolding(run.path() / "input.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the clock's next tick
    run.writeFile("input.txt", c.rewritten);
    ProgramResult result = program.finish(10000);
    expectFailure(result, 30, kInputUnit, fullPath(run.path(), "input.txt"));
    EXPECT_EQ(printable(result.stdoutBytes.substr(program.filling())),
              printable(kPrompt + linkCountRow(2)));
    expectSameEntries(folderEntries(run.path()), {{"input.txt", c.rewritten}});
  }
}

// The same rewrite later in the run: while the station counts are shown (before the lines,
// which the run reads on through the second reading's handle) or after the first track file
// is created (in the line section). The file is compared again before the line section and
// after its last row: failure 30 there, never a run that reports success with track files
// and a station.pot from different versions.
TEST(InputChangedDuringTheRun, ARewriteDuringTheLinesOrBeforeThemStopsTheRun) {
  RailwayFile edited = smallNetwork();
  edited.stations[0].name = "X";
  std::string sameSize = smallNetwork().bytes();
  sameSize.back() = sameSize.back() == ' ' ? 'x' : ' ';
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const std::string firstTrackRow = newTrackFileRow(1, 1, kAozoraLine, kAozoraLine);
  const std::string secondTrackRow = newTrackFileRow(2, 2, kAkasakaLine, kAkasakaLine);
  struct Case {
    const char* name;
    std::string rewritten;
    std::string consoleWhenRewritten;  // the run waits in the row after these
    std::string console;               // every row of the run
    bool trackFiles;                   // whether the track files were written
  };
  const std::string beforeStations = kPrompt + linkCountRow(2);
  const std::vector<Case> cases = {
      {"another size, at the station counts", edited.bytes(), beforeStations,
       out.consoleBeforeTracks, false},
      {"the same size, at the station counts", sameSize, beforeStations, out.consoleBeforeTracks,
       false},
      {"another size, in the lines", edited.bytes(), out.consoleBeforeTracks,
       out.consoleBeforeTracks + firstTrackRow + secondTrackRow, true},
      {"the same size, in the lines", sameSize, out.consoleBeforeTracks,
       out.consoleBeforeTracks + firstTrackRow + secondTrackRow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile("input.txt", smallNetwork().bytes());
    ProgramStart start;
    start.outputRoom = c.consoleWhenRewritten.size();
    RunningProgram program(run.path(), start);
    program.type("input.txt\n");
    ASSERT_TRUE(program.waitUntilAsleepHolding(run.path() / "input.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the clock's next tick
    run.writeFile("input.txt", c.rewritten);
    ProgramResult result = program.finish(10000);
    expectFailure(result, 30, kInputUnit, fullPath(run.path(), "input.txt"));
    EXPECT_EQ(printable(result.stdoutBytes.substr(program.filling()), 1000),
              printable(c.console, 1000));
    std::map<std::string, std::string> expected{
        {"input.txt", c.rewritten}, {kLedgerName, out.ledger}, {"station.pot", out.stationPot}};
    if (c.trackFiles) {
      expected[kAozoraTrack] = out.aozoraTrack;
      expected[kAkasakaTrack] = out.akasakaTrack;
    }
    expectSameEntries(folderEntries(run.path()), expected);
  }
}

TEST(InputOpenFaults, UnreadableInputIsAccessDenied) {
  // Root bypasses permission bits, so the run would read the file and no failure would occur.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: every file is readable";
  TempFolder run;
  const std::string input = smallNetwork().bytes();
  run.writeFile("input.txt", input);
  fs::permissions(run.path() / "input.txt", fs::perms::none);
  ProgramResult result = runProgram(run.path(), std::string("input.txt\n"));
  // Read access must be back before the folder is listed; otherwise folderEntries would give the
  // unreadable tag instead of the bytes, and the comparison would fail.
  fs::permissions(run.path() / "input.txt", fs::perms::owner_read | fs::perms::owner_write);
  expectFailure(result, 9, kInputUnit, fullPath(run.path(), "input.txt"));
  expectSameEntries(folderEntries(run.path()), {{"input.txt", input}});
}

TEST(ConsoleInputFaults, EmptyStandardInputEndsBeforeTheName) {
  TempFolder run;
  const std::string input = smallNetwork().bytes();
  run.writeFile("input.txt", input);
  ProgramResult result = runProgram(run.path(), std::string());
  // The console has no path in the folder, so the failure line shows the bare word stdin. The
  // prompt is still printed, since the end is noticed only when the name is read.
  expectFailure(result, 24, kConsoleInputUnit, "stdin");
  EXPECT_EQ(printable(result.stdoutBytes), printable(kPrompt));
  expectSameEntries(folderEntries(run.path()), {{"input.txt", input}});
}

// Standard input closed before the run starts is the end of the console input, like an empty
// one; it is not an open failure.
TEST(ConsoleInputFaults, ClosedStandardInputEndsBeforeTheName) {
  TempFolder run;
  const std::string input = smallNetwork().bytes();
  run.writeFile("input.txt", input);
  // nullopt starts the run with standard input closed, whereas an empty string gives it an open
  // input that ends at once.
  ProgramResult result = runProgram(run.path(), std::nullopt);
  expectFailure(result, 24, kConsoleInputUnit, "stdin");
  EXPECT_EQ(printable(result.stdoutBytes), printable(kPrompt));
  expectSameEntries(folderEntries(run.path()), {{"input.txt", input}});
}

// Where the run got to when the railway data file failed, and so which files it leaves.
enum class Stage {
  loading,           // before any output file is opened
  stationFile,       // at the first node record: station.pot holds its datum line only
  firstLineRecord,   // the ledger and station.pot are complete, no track file yet
  secondLineRecord,  // the first track file is complete too
};

// Builds the expected folder step by step in the order the run creates its files, so each later
// stage contains the files of the earlier ones. The second track file is in none of them, because
// even the last stage fails before it.
std::map<std::string, std::string> filesLeftAt(Stage stage, const std::string& input) {
  const SmallNetworkOutputs out = smallNetworkOutputs();
  std::map<std::string, std::string> files{{"input.txt", input}};
  if (stage == Stage::loading) return files;
  files[kLedgerName] = out.ledger;
  // The ledger is already complete at this stage, but station.pot stops after its first line
  // because the first node record could not be converted.
  files["station.pot"] = stage == Stage::stationFile ? kTokyoDatumLine : out.stationPot;
  if (stage == Stage::secondLineRecord) files[kAozoraTrack] = out.aozoraTrack;
  return files;
}

// The index of the `occurrence`-th row (from 0) of a section.
size_t rowIndex(const std::vector<Row>& rows, Section section, int occurrence) {
  for (size_t i = 0; i < rows.size(); ++i) {
    // The count goes down only on rows of the wanted section, because && skips the decrement for
    // the others. For occurrence 1 the first match compares 1 with 0 and leaves 0, so the second
    // match is returned.
    if (rows[i].section == section && occurrence-- == 0) return i;
  }
  ADD_FAILURE() << "no such row";
  return rows.size();
}

// Runs the program over a damaged input and checks the failure line and the folder. The input is
// part of the expected files, so this also proves that the run left it unchanged.
void runAndExpectInputFailure(const std::string& input, int number, Stage stage) {
  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramResult result = runProgram(run.path(), std::string("input.txt\n"));
  expectFailure(result, number, kInputUnit, fullPath(run.path(), "input.txt"));
  expectSameEntries(folderEntries(run.path()), filesLeftAt(stage, input));
}

// A place to cut the small network's file: all rows before the chosen one stay whole, and that row
// is dropped or shortened.
struct CutCase {
  const char* name;
  Section section;  // the file ends at this row of the section...
  int occurrence;
  size_t keptBytes;  // ...keeping this many of its bytes (no row end), npos for none
};

// Every cut is found while loading, even one in the last sections, so no output file may exist
// whichever section is short.
TEST(CutInputFile, EndInsideAnySectionIsEndOfFile) {
  constexpr size_t kNone = std::string::npos;
  const std::vector<CutCase> cases = {
      {"empty file", Section::title, 0, kNone},
      {"title row without its row end", Section::title, 0, 8},
      {"no header", Section::header, 0, kNone},
      {"header with four of its seven values", Section::header, 0, 7},  // "0 2 5 4"
      {"node section one row short", Section::node, 1, kNone},
      {"no link record", Section::linkHeader, 0, kNone},
      {"link header without point rows", Section::pointRow, 0, kNone},
      {"second point row missing", Section::pointRow, 1, kNone},
      {"link header cut before its point count", Section::linkHeader, 1, 20},
      {"no line record", Section::lineHeader, 0, kNone},
      {"line header without reference rows", Section::referenceRow, 0, kNone},
      {"second line without its reference row", Section::referenceRow, 1, kNone},
      {"no station record", Section::station, 0, kNone},
  };
  const std::vector<Row> rows = smallNetwork().rows();
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    size_t at = rowIndex(rows, c.section, c.occurrence);
    // The range excludes the chosen row. Cutting at occurrence 1 of the node section, for example,
    // keeps the first node row and ends the file there.
    std::string input = RailwayFile::joinRows({rows.begin(), rows.begin() + at});
    // The test for kNone is needed because substr with npos would keep the whole row instead of
    // none of it.
    if (c.keptBytes != kNone) input += rows[at].text.substr(0, c.keptBytes);
    runAndExpectInputFailure(input, 24, Stage::loading);
  }
}

// A line record whose reference rows run past the line section's row count is read whole by
// the walk (the second reading), after the first reading has passed over it.
TEST(CutInputFile, ReferenceRowsMissingAtTheWalk) {
  RailwayFile file = smallNetwork();
  file.lines = {{1, 21000300, std::vector<Reference>(6, {1001, 2001})}};  // two reference rows
  file.stations.clear();
  file.routes.clear();
  file.headerRow = "0 2 5 2 0 0 0";  // the section holds the header and the first row only
  std::vector<Row> rows = file.rows();
  rows.pop_back();
  const std::string input = RailwayFile::joinRows(rows);

  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramResult result = runProgram(run.path(), std::string("input.txt\n"));
  expectFailure(result, 24, kInputUnit, fullPath(run.path(), "input.txt"));
  // 無名駅: station 1001 is in no ledger now
  const std::string unnamedLabel = "0000001001\x96\xB3\x96\xBC\x89\x77";
  expectSameEntries(folderEntries(run.path()),
                    {{"input.txt", input},
                     {kLedgerName, ""},
                     {"station.pot", kTokyoDatumLine + stationLine(unnamedLabel, file.nodes[0])}});
}

TEST(CutInputFile, ShortRouteSectionIsNoFault) {
  std::vector<Row> rows = smallNetwork().rows();
  // Only the row is removed; the header row was built earlier and still counts both routes. The
  // end of the file is accepted here, unlike in the sections before it.
  rows.pop_back();  // the second route record
  const std::string input = RailwayFile::joinRows(rows);
  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramResult result = runProgram(run.path(), std::string("input.txt\n"));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.stderrBytes, "");

  // Route 22000100 is now unknown: the walk adds it as an unnamed route.
  const std::string unnamed = "22000100\x96\xB3\x96\xBC\x98\x48\x90\xFC";  // 22000100無名路線
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const RailwayFile file = smallNetwork();
  EXPECT_EQ(printable(result.stdoutBytes, 1000),
            printable(out.consoleBeforeTracks + newTrackFileRow(1, 1, kAozoraLine, kAozoraLine) +
                          newTrackFileRow(2, 2, unnamed, unnamed) + lineRows(2, 1),
                      1000));
  // The ledger keeps only the remaining route. The second line's track goes to a file named after
  // the unnamed route, with the same points as before, so only its name and label differ.
  expectSameEntries(
      folderEntries(run.path()),
      {{"input.txt", input},
       {kLedgerName, ledgerRow(21000300, 3, kAozoraLine)},
       {"station.pot", out.stationPot},
       {kAozoraTrack, out.aozoraTrack},
       {unnamed + ".trk", trackHeader(false) + trackSegment(unnamed, 1, file.links[1].points)}});
}

// One damaged integer field of the small network's file, and the stage at which the run must
// notice it.
struct BadFieldCase {
  const char* name;
  Section section;
  int occurrence;
  size_t column;  // from 1; 0 replaces the whole row
  std::string bytes;
  Stage stage;
};

TEST(BadIntegerField, EveryKindOfIntegerFieldStopsWithConversionError) {
  // The stage shows when a section is converted: header, link, point, station and route fields
  // while loading, node fields when station.pot is written, and line and reference fields when
  // their line is reached in the track pass. Unused fields are converted too, so a letter there
  // also stops the run. The value 2147483648 is one more than a signed 32-bit integer can hold.
  const std::vector<BadFieldCase> cases = {
      {"header: letter", Section::header, 0, 0, "0 x 5 4 1 0 2", Stage::loading},
      {"header: past 32 bits", Section::header, 0, 0, "0 2 5 4 1 0 2147483648", Stage::loading},
      {"header: quoted value", Section::header, 0, 0, "0 2 5 4 '1' 0 2", Stage::loading},
      {"header: letter after digits", Section::header, 0, 0, "0 2 5 4 1 0 2x", Stage::loading},
      {"node: longitude", Section::node, 0, 17, "x", Stage::stationFile},
      {"node: latitude with a point", Section::node, 0, 28, ".", Stage::stationFile},
      {"node: station flag with a tab", Section::node, 0, 32, "\t", Stage::stationFile},
      {"node: station code with a sign after a digit", Section::node, 0, 42, "-",
       Stage::stationFile},
      {"node: first unused field", Section::node, 0, 9, "x", Stage::stationFile},
      {"node: last unused field", Section::node, 0, 60, "x", Stage::stationFile},
      {"link header: first key", Section::linkHeader, 0, 9, "x", Stage::loading},
      {"link header: second key", Section::linkHeader, 0, 31, ".", Stage::loading},
      {"link header: point count", Section::linkHeader, 0, 50, "7-", Stage::loading},
      {"link header: unused field", Section::linkHeader, 0, 15, "x", Stage::loading},
      {"link header: unused wide field", Section::linkHeader, 0, 45, "x", Stage::loading},
      {"point: longitude", Section::pointRow, 0, 2, "x", Stage::loading},
      {"point: latitude of the second pair", Section::pointRow, 0, 30, ".", Stage::loading},
      {"point: second point row", Section::pointRow, 1, 4, "x", Stage::loading},
      {"line header: flag", Section::lineHeader, 0, 36, "x", Stage::firstLineRecord},
      {"line header: route code", Section::lineHeader, 0, 44, ".", Stage::firstLineRecord},
      {"line header: reference count", Section::lineHeader, 0, 52, "2-", Stage::firstLineRecord},
      {"line header: unused field", Section::lineHeader, 0, 35, "x", Stage::firstLineRecord},
      {"line header: second line", Section::lineHeader, 1, 44, "x", Stage::secondLineRecord},
      {"reference: first key", Section::referenceRow, 0, 3, "x", Stage::firstLineRecord},
      {"reference: second key of the second one", Section::referenceRow, 0, 24, ".",
       Stage::firstLineRecord},
      {"reference: extra field of the first one", Section::referenceRow, 0, 14, "x",
       Stage::firstLineRecord},
      {"reference: second line", Section::referenceRow, 1, 3, "+-", Stage::secondLineRecord},
      {"station: code", Section::station, 0, 13, "x", Stage::loading},
      {"station: unused field", Section::station, 0, 15, "x", Stage::loading},
      {"route: code", Section::route, 0, 7, "x", Stage::loading},
      {"route: unused field", Section::route, 0, 16, ".", Stage::loading},
      {"route: kind", Section::route, 0, 18, "x", Stage::loading},
      {"route: kind of the last route", Section::route, 1, 18, "x", Stage::loading},
  };
  const std::vector<Row> rows = smallNetwork().rows();
  for (const BadFieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its own copy, so the rows shared by the cases stay intact and one fault is
    // tested at a time.
    std::vector<Row> spoilt = rows;
    std::string& text = spoilt[rowIndex(spoilt, c.section, c.occurrence)].text;
    if (c.column == 0) {
      text = c.bytes;
    } else {
      // The damage has to overwrite existing bytes. A replacement reaching past the row's end
      // would lengthen the row instead of spoiling the intended field.
      ASSERT_LE(c.column - 1 + c.bytes.size(), text.size());
      // Columns count from 1 and string offsets from 0: "7-" at column 50 overwrites the bytes at
      // offsets 49 and 50 and leaves the row length unchanged.
      text.replace(c.column - 1, c.bytes.size(), c.bytes);
    }
    runAndExpectInputFailure(RailwayFile::joinRows(spoilt), 64, c.stage);
  }
}

}  // namespace
}  // namespace railconv::e2e
