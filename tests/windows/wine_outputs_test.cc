// railconv.exe under Wine writes the same bytes as the program on Linux, into files whose
// names are the Unicode forms of the same Shift-JIS names, and keeps hostile route names in
// the run's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/expected_outputs.h"
#include "tests/e2e/folder_checks.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"
#include "tests/windows/wine_support.h"

namespace railconv::wine {
namespace {
namespace fs = std::filesystem;
using namespace railconv::e2e;

// 12ＪＲ東北本線.trk, one of the sample's track files
const std::string kSampleTrackUtf8 =
    "12\xEF\xBC\xAA\xEF\xBC\xB2\xE6\x9D\xB1\xE5\x8C\x97\xE6\x9C\xAC"
    "\xE7\xB7\x9A.trk";
// 路線台帳（改）.txt
const std::string kLedgerNameUtf8 =
    "\xE8\xB7\xAF\xE7\xB7\x9A\xE5\x8F\xB0\xE5\xB8\xB3\xEF\xBC\x88\xE6\x94\xB9\xEF\xBC\x89.txt";

// Windows names files in Unicode whatever --file-names asks for.
TEST(WineNames, TheLedgerAndATrackFileHaveTheirJapaneseNames) {
  // The conversion helper is held to a name spelled out by hand here, because the later tests
  // build their expected file names with it and would otherwise only compare it with itself.
  EXPECT_EQ(nameSeenFromLinux(kLedgerName), kLedgerNameUtf8);
  // The empty entry stands for a run without the option; it is kept out of the argument list
  // below, so the program does not receive an empty argument.
  for (const char* fileNames : {"", "--file-names=shift-jis", "--file-names=utf-8"}) {
    SCOPED_TRACE(fileNames);
    TempFolder run;
    run.writeFile("sample.txt", readBytes(RAILCONV_SAMPLE).value());
    std::vector<std::string> arguments;
    if (*fileNames != '\0') arguments.push_back(fileNames);
    ProgramResult result = runUnderWine(run.path(), "sample.txt\n", arguments);
    ASSERT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
    EXPECT_TRUE(fs::is_regular_file(run.path() / kLedgerNameUtf8));
    EXPECT_TRUE(fs::is_regular_file(run.path() / kSampleTrackUtf8));
  }
}

TEST(WineWorkedExamples, EveryFixtureRunsToItsExpectedBytes) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(RAILCONV_FIXTURES)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  // Directory iteration has no specified order, so sorting makes the fixtures run in the same
  // order everywhere.
  std::sort(folders.begin(), folders.end());
  // Without this, an empty or misplaced fixture folder would let the loop below pass without
  // running anything.
  ASSERT_GE(folders.size(), 3u);
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(folder.filename().string());
    // A fixture's input is its one regular file besides stdout.bin, whatever it is called; the
    // expected folder is skipped as a directory. With two such files the last one iterated would
    // win, so a fixture must hold just one.
    std::string inputName;
    for (const auto& file : fs::directory_iterator(folder)) {
      std::string name = file.path().filename().string();
      if (file.is_regular_file() && name != "stdout.bin") inputName = name;
    }
    const std::string input = readBytes(folder / inputName).value();
    TempFolder run;
    run.writeFile(inputName, input);
    ProgramResult result = runUnderWine(run.path(), inputName + "\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(printable(result.stderrBytes), "");
    EXPECT_EQ(printable(result.stdoutBytes, 1000),
              printable(readBytes(folder / "stdout.bin").value(), 1000));
    Files expected = seenFromLinux(folderEntries(folder / "expected"));
    // The expected folder lists outputs only, but the run folder still holds the input. It is
    // added after the name conversion because its name was already read from the file system.
    expected[inputName] = input;
    expectSameEntries(folderEntries(run.path()), expected);
  }
}

// The sample against the program built for Linux: the console, and every file byte for byte.
TEST(WineSample, WritesWhatTheLinuxProgramWrites) {
  const std::string input = readBytes(RAILCONV_SAMPLE).value();
  TempFolder native;
  native.writeFile("sample.txt", input);
  ProgramStart linuxProgram;
  linuxProgram.program = RAILCONV_NATIVE_BINARY;
  ProgramResult expected = runProgram(native.path(), "sample.txt\n", linuxProgram);
  // The native run is the reference, so its failure ends the test: there would be nothing valid to
  // compare with.
  ASSERT_EQ(expected.exitStatus, 0);
  TempFolder run;
  run.writeFile("sample.txt", input);
  ProgramResult result = runUnderWine(run.path(), "sample.txt\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(printable(result.stderrBytes), "");
  EXPECT_EQ(printable(result.stdoutBytes, 4000), printable(expected.stdoutBytes, 4000));
  Files files = folderEntries(run.path());
  // Two runs that both wrote too little would still match each other. The count includes
  // sample.txt itself.
  EXPECT_GE(files.size(), 8u);
  expectSameEntries(files, seenFromLinux(folderEntries(native.path())));
}

// A name is cleaned character by character and put after 21, the leading digits of route code
// 21000300: C:x gives 21C_x.trk.
struct HostileName {
  const char* name;
  std::string routeName;  // the route record's name field
  std::string fileName;   // the track file it must give (Shift-JIS), in the run folder
};

TEST(WineHostileRouteNames, TrackFilesStayInTheRunFolder) {
  // An undefined two-byte code becomes one underscore, so a, 0x85, 0x40 gives 21a_.trk. In 0x90
  // followed by a colon, the colon cannot be a trail byte, so each of the two bytes gets its own
  // underscore.
  const std::vector<HostileName> cases = {
      {"parent path with backslashes", "..\\..\\x", "21.._.._x.trk"},
      {"drive", "C:x", "21C_x.trk"},
      {"stream", "a:b", "21a_b.trk"},
      {"pipe", "a|b", "21a_b.trk"},
      {"patterns and quotes", "*?\"<>", "21_____.trk"},
      {"control bytes", "\x01\x1b[0m", "21__[0m.trk"},
      {"slash", "/x", "21_x.trk"},
      // ソ表: both end in the byte 0x5C, which is no backslash here
      {"trail bytes 0x5C", "\x83\x5C\x95\x5C", "21\x83\x5C\x95\x5C.trk"},
      {"lead byte before a colon", "\x90:", "21__.trk"},
      {"code that Shift-JIS leaves undefined", "a\x85\x40", "21a_.trk"},
  };
  // These outputs come from the unchanged network, so only the parts free of the first route's
  // name are reused below.
  const SmallNetworkOutputs out = smallNetworkOutputs();
  for (const HostileName& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayFile file = smallNetwork();
    file.routes[0].name = c.routeName;
    const std::string input = file.bytes();
    TempFolder outer;
    // The run folder sits inside another temporary folder, so a file that lands one level up can
    // be seen at the end of the loop.
    TempFolder run(outer.path());
    run.writeFile("input.txt", input);
    ProgramResult result = runUnderWine(run.path(), "input.txt\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(printable(result.stderrBytes), "");
    // Only the file name is cleaned: the console, the ledger and the track segments must still
    // carry the route name's raw bytes.
    EXPECT_EQ(printable(result.stdoutBytes, 1000),
              printable(out.consoleBeforeTracks + newTrackFileRow(1, 1, c.routeName, c.routeName) +
                            newTrackFileRow(2, 2, kAkasakaLine, kAkasakaLine) + lineRows(2, 0),
                        1000));
    expectSameEntries(
        folderEntries(run.path()),
        seenFromLinux(
            {{"input.txt", input},
             {kLedgerName,
              ledgerRow(21000300, 3, c.routeName) + ledgerRow(22000100, 3, kAkasakaLine)},
             {"station.pot", out.stationPot},
             {c.fileName, trackHeader(false) + trackSegment(c.routeName, 1, file.links[0].points) +
                              trackSegment(c.routeName, 2, file.links[1].points)},
             {kAkasakaTrack, out.akasakaTrack}}));
    // The outer folder may hold nothing but the run folder, which the listing shows with a folder
    // marker in place of contents.
    expectSameEntries(folderEntries(outer.path()),
                      {{run.path().filename().string(), "\x01<folder>"}});
  }
}

// The whole track file name follows the Windows rule, the route code's prefix too ("**" for
// a code of more than eight digits), and a character that converts to a control character
// (0x80 to U+0080, DEL) is "_" like one that does not convert. Everything else is what the
// Linux program writes.
TEST(WineHostileRouteNames, TheWholeNameHoldsOnlyCharactersWindowsShows) {
  struct Case {
    const char* name;
    int64_t code;
    std::string routeName;
    std::string linuxName;    // the track file of the Linux program
    std::string windowsName;  // the same file from railconv.exe (Shift-JIS)
  };
  const std::vector<Case> cases = {
      {"code of nine digits", 123456789, "x", "**x.trk", "__x.trk"},
      {"code of ten digits", 2147483647, "x", "**x.trk", "__x.trk"},
      {"negative code", -9000000, "x", "-9x.trk", "-9x.trk"},
      {"byte 0x80", 21000300,
       "a\x80"
       "b",
       "21a\x80"
       "b.trk",
       "21a_b.trk"},
      {"DEL", 21000300, "a\x7f", "21a\x7f.trk", "21a_.trk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayFile file = smallNetwork();
    file.routes[0] = {c.code, 3, c.routeName};
    file.lines[0].routeCode = c.code;
    const std::string input = file.bytes();
    TempFolder native;
    native.writeFile("input.txt", input);
    ProgramStart linuxProgram;
    linuxProgram.program = RAILCONV_NATIVE_BINARY;
    ProgramResult expected = runProgram(native.path(), "input.txt\n", linuxProgram);
    ASSERT_EQ(expected.exitStatus, 0) << printable(expected.stderrBytes);
    Files expectedFiles = folderEntries(native.path());
    ASSERT_EQ(expectedFiles.count(c.linuxName), 1u);
    expectedFiles[c.windowsName] = expectedFiles[c.linuxName];
    if (c.windowsName != c.linuxName) expectedFiles.erase(c.linuxName);

    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramResult result = runUnderWine(run.path(), "input.txt\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(printable(result.stderrBytes), "");
    EXPECT_EQ(printable(result.stdoutBytes, 1000), printable(expected.stdoutBytes, 1000));
    expectSameEntries(folderEntries(run.path()), seenFromLinux(expectedFiles));
  }
}

// Windows names that differ only in letter case name one file: the second route to use it
// stops the run, as for any track file that exists.
TEST(WineHostileRouteNames, NamesThatDifferInCaseOnlyDoNotShareAFile) {
  RailwayFile file = smallNetwork();
  // Both codes begin with 21, so the file names 21line.trk and 21LINE.trk differ in case alone.
  // The second line must then point at the new code, as the replaced route list no longer has the
  // old one.
  file.routes = {{21000300, 3, "line"}, {21000500, 3, "LINE"}};
  file.lines[1].routeCode = 21000500;
  const std::string input = file.bytes();
  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramResult result = runUnderWine(run.path(), "input.txt\n");
  // The failure line shows the spelling the second route asked for, not that of the file already
  // there.
  expectFailure(result, 10, 20, windowsPath(run.path(), "21LINE.trk"));
  const SmallNetworkOutputs out = smallNetworkOutputs();
  // The ledger has both rows because it is written before the track files, and the first route's
  // track keeps both its segments, with nothing added from the second.
  expectSameEntries(
      folderEntries(run.path()),
      seenFromLinux(
          {{"input.txt", input},
           {kLedgerName, ledgerRow(21000300, 3, "line") + ledgerRow(21000500, 3, "LINE")},
           {"station.pot", out.stationPot},
           {"21line.trk", trackHeader(false) + trackSegment("line", 1, file.links[0].points) +
                              trackSegment("line", 2, file.links[1].points)}}));
}

}  // namespace
}  // namespace railconv::wine
