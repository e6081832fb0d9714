// The bundled sample converts cleanly, and a second run in the same folder stops at its first
// track file without touching the track files of the first run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/expected_outputs.h"
#include "tests/e2e/folder_checks.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/railway_file_builder.h"

namespace railconv::e2e {
namespace {
namespace fs = std::filesystem;

fs::path samplePath() {
  return (fs::path(RAILCONV_FIXTURES) / ".." / ".." / ".." / "examples" / "sample.txt")
      .lexically_normal();
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

struct NewTrackFileRow {
  size_t start = 0;           // where the row begins on the console
  std::string fileRouteName;  // cut to 30 bytes, trailing blanks removed
};

// The first new-track-file row of a run's console, or an empty name when there is none.
NewTrackFileRow firstNewTrackFileRow(const std::string& console) {
  // The rows after the two station rows; a new-track-file row is 72 bytes and its 12th byte is
  // a blank between the two indexes.
  size_t at = 0;
  for (int row = 0; row < 3; ++row) {
    at = console.find("\r\n", at);
    if (at == std::string::npos) return {};
    at += 2;
  }
  std::string row = console.substr(at, console.find("\r\n", at) - at);
  if (row.size() != 72 || row[5] != ' ' || row[11] != ' ') return {};
  std::string name = row.substr(12, 30);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return {at, name};
}

TEST(SampleRun, ConvertsAndASecondRunStopsAtItsFirstTrackFile) {
  if (!fs::exists(samplePath())) {
    GTEST_SKIP() << "no bundled sample at " << samplePath();
  }
  const std::string input = readBytes(samplePath()).value();
  TempFolder run;
  run.writeFile("sample.txt", input);

  ProgramResult first = runProgram(run.path(), std::string("sample.txt\n"));
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.stderrBytes, "");
  EXPECT_EQ(first.stdoutBytes.substr(0, kPrompt.size() + 10), kPrompt + "LINK DATA:");
  const std::map<std::string, std::string> afterFirst = folderEntries(run.path());
  ASSERT_EQ(afterFirst.count("sample.txt"), 1u);
  EXPECT_EQ(afterFirst.at("sample.txt"), input);
  ASSERT_EQ(afterFirst.count(kLedgerName), 1u);
  ASSERT_EQ(afterFirst.count("station.pot"), 1u);
  EXPECT_FALSE(afterFirst.at(kLedgerName).empty());
  EXPECT_EQ(afterFirst.at("station.pot").substr(0, kTokyoDatumLine.size()), kTokyoDatumLine);
  size_t trackFiles = 0;
  for (const auto& [name, bytes] : afterFirst) {
    if (endsWith(name, ".trk")) {
      ++trackFiles;
      EXPECT_EQ(bytes.substr(0, trackHeader(false).size()), trackHeader(false)) << printable(name);
    }
  }
  EXPECT_GE(trackFiles, 1u);
  EXPECT_EQ(afterFirst.size(), trackFiles + 3) << "only the input and the outputs are there";

  // Spoil the ledger and station.pot, so that the second run has to write them anew.
  run.writeFile(kLedgerName, "stale");
  run.writeFile("station.pot", "stale");
  ProgramResult second = runProgram(run.path(), std::string("sample.txt\n"));
  EXPECT_EQ(second.exitStatus, 10);
  ASSERT_TRUE(endsWith(second.stderrBytes, ".trk\r\n")) << printable(second.stderrBytes);
  const std::string prefix =
      "railconv: severe (10): cannot overwrite existing file, unit 20, file ";
  ASSERT_EQ(second.stderrBytes.substr(0, prefix.size()), prefix);
  const std::string failedPath =
      second.stderrBytes.substr(prefix.size(), second.stderrBytes.size() - prefix.size() - 2);
  const std::string failedName = fs::path(failedPath).filename().string();
  EXPECT_EQ(failedPath, fullPath(run.path(), failedName));
  EXPECT_EQ(afterFirst.count(failedName), 1u) << printable(failedName);
  // The first file the first run created: its name is the route's name, after a two-byte
  // prefix unless it is an unnamed route's.
  const NewTrackFileRow firstRow = firstNewTrackFileRow(first.stdoutBytes);
  const std::string& firstName = firstRow.fileRouteName;
  ASSERT_FALSE(firstName.empty()) << printable(first.stdoutBytes, 400);
  EXPECT_TRUE(failedName.compare(0, firstName.size(), firstName) == 0 ||
              failedName.compare(2, firstName.size(), firstName) == 0)
      << printable(failedName) << " is not the file of " << printable(firstName);
  // The console shows the first pass's rows and no new-track-file row.
  EXPECT_EQ(printable(second.stdoutBytes, 1000),
            printable(first.stdoutBytes.substr(0, firstRow.start), 1000));

  // Ledger and station.pot rewritten to the same bytes; track files and input untouched.
  expectSameEntries(folderEntries(run.path()), afterFirst);
}

}  // namespace
}  // namespace railconv::e2e
