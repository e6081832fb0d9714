// Output file names in the host's encoding: UTF-8 names in a UTF-8 locale or with
// --file-names=utf-8, the Shift-JIS bytes otherwise; the bytes in the files never change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/expected_outputs.h"
#include "tests/e2e/folder_checks.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"

namespace railconv::e2e {
namespace {
namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

fs::path samplePath() {
  return (fs::path(RAILCONV_FIXTURES) / ".." / ".." / ".." / "examples" / "sample.txt")
      .lexically_normal();
}

// 12ＪＲ東北本線.trk, the sample's first track file, in Shift-JIS and in UTF-8
const std::string kSampleTrack = "12\x82\x69\x82\x71\x93\x8C\x96\x6B\x96\x7B\x90\xFC.trk";
const std::string kSampleTrackUtf8 =
    "12\xEF\xBC\xAA\xEF\xBC\xB2\xE6\x9D\xB1\xE5\x8C\x97\xE6\x9C\xAC\xE7\xB7\x9A.trk";

std::vector<std::string> contentsOf(const Files& files) {
  std::vector<std::string> contents;
  for (const auto& [name, bytes] : files) contents.push_back(bytes);
  std::sort(contents.begin(), contents.end());
  return contents;
}

struct SampleRun {
  ProgramResult result;
  Files files;
};

SampleRun runSample(const ProgramStart& start) {
  TempFolder run;
  run.writeFile("sample.txt", readBytes(samplePath()).value());
  SampleRun sample{runProgram(run.path(), std::string("sample.txt\n"), start), {}};
  sample.files = folderEntries(run.path());
  return sample;
}

TEST(FileNames, TheLocaleOrTheOptionChoosesTheNamesAndNeverTheBytes) {
  if (!fs::exists(samplePath())) GTEST_SKIP() << "no bundled sample at " << samplePath();
  const SampleRun reference = runSample({});  // LC_ALL=C: the Shift-JIS names
  ASSERT_EQ(reference.result.exitStatus, 0) << reference.result.stderrBytes;
  ASSERT_EQ(reference.files.count(kLedgerName), 1u);
  ASSERT_EQ(reference.files.count(kSampleTrack), 1u);

  struct Case {
    const char* locale;
    std::vector<std::string> arguments;
    bool utf8Names;
  };
  const std::vector<Case> cases = {
      {"C.UTF-8", {}, true},
      {"C.UTF-8", {"--file-names=locale"}, true},
      {"C.UTF-8", {"--file-names=shift-jis"}, false},
      {"C", {"--file-names=utf-8"}, true},
      {"POSIX", {}, false},
      {"xx_NOWHERE.UTF-8", {}, true},  // named UTF-8, though no such locale is installed
      {"ja_JP.utf8", {}, true},
      {"ja_JP.SJIS", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + (c.arguments.empty() ? "" : " " + c.arguments[0]));
    ProgramStart start;
    start.locale = c.locale;
    start.arguments = c.arguments;
    const SampleRun sample = runSample(start);
    EXPECT_EQ(sample.result.exitStatus, 0);
    EXPECT_EQ(printable(sample.result.stderrBytes), "");
    // The console is not a terminal: its bytes are the Shift-JIS transcript in every case.
    EXPECT_EQ(sample.result.stdoutBytes, reference.result.stdoutBytes);
    if (!c.utf8Names) {
      expectSameEntries(sample.files, reference.files);
      continue;
    }
    ASSERT_EQ(sample.files.count(kLedgerNameUtf8), 1u);
    EXPECT_EQ(sample.files.at(kLedgerNameUtf8), reference.files.at(kLedgerName));
    ASSERT_EQ(sample.files.count(kSampleTrackUtf8), 1u);
    EXPECT_EQ(sample.files.at(kSampleTrackUtf8), reference.files.at(kSampleTrack));
    EXPECT_EQ(sample.files.count(kLedgerName), 0u);
    EXPECT_EQ(sample.files.size(), reference.files.size());
    EXPECT_TRUE(contentsOf(sample.files) == contentsOf(reference.files));
  }
}

ProgramStart utf8Names() {
  ProgramStart start;
  start.arguments = {"--file-names=utf-8"};
  return start;
}

TEST(FileNames, ACharacterWithoutAUtf8FormIsAnUnderscore) {
  struct Case {
    const char* name;
    std::string routeName;
    std::string fileName;
  };
  const std::vector<Case> cases = {
      {"byte 0x80",
       "a\x80"
       "b",
       "21a_b.trk"},
      {"bytes 0xA0 and 0xFD-0xFF", "\xA0\xFD\xFE\xFF", "21____.trk"},
      {"lone lead byte at the end", "a\x82", "21a_.trk"},
      {"lead byte before a byte that is no trail byte", "a\x82\x7F", "21a_\x7F.trk"},
      // 0x85 0x40 is a pair that code page 932 leaves undefined: one "_" for both bytes
      {"undefined pair", "\x85\x40x", "21_x.trk"},
      // 〜 (wave dash) as the console shows it too
      {"JIS symbol", "a\x81\x60", "21a\xE3\x80\x9C.trk"},
  };
  const SmallNetworkOutputs out = smallNetworkOutputs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayFile file = smallNetwork();
    file.routes[0].name = c.routeName;
    const std::string input = file.bytes();
    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramResult result = runProgram(run.path(), std::string("input.txt\n"), utf8Names());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(printable(result.stderrBytes), "");
    const Files entries = folderEntries(run.path());
    ASSERT_EQ(entries.count(c.fileName), 1u) << printable(c.fileName);
    EXPECT_EQ(entries.at(c.fileName), trackHeader(false) +
                                          trackSegment(c.routeName, 1, file.links[0].points) +
                                          trackSegment(c.routeName, 2, file.links[1].points));
    EXPECT_EQ(entries.count(kAkasakaTrackUtf8), 1u);
    EXPECT_EQ(entries.size(), 5u);
  }
}

// Two names that differ in Shift-JIS but not in UTF-8 name one file: the second route to use
// it stops the run, as for any track file that exists, and the line shows the name as created.
TEST(FileNames, NamesWithOneUtf8FormAreOneFile) {
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    std::string fileName;
  };
  const std::vector<Case> cases = {
      // Ⅰ has an NEC code and an IBM code; both are U+2160
      {"two codes of one character", "\x87\x54", "\xFA\x4A", "21\xE2\x85\xA0.trk"},
      {"two bytes without a UTF-8 form", "a\x80", "a\xFF", "21a_.trk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayFile file = smallNetwork();
    file.routes = {{21000300, 3, c.first}, {21000500, 3, c.second}};
    file.lines[1].routeCode = 21000500;
    const std::string input = file.bytes();
    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramResult result = runProgram(run.path(), std::string("input.txt\n"), utf8Names());
    expectFailure(result, 10, 20, fullPath(run.path(), c.fileName));
    std::string ledger;
    for (const Route& route : file.routes) ledger += ledgerRow(route.code, route.kind, route.name);
    expectSameEntries(
        folderEntries(run.path()),
        {{"input.txt", input},
         {kLedgerNameUtf8, ledger},
         {"station.pot", smallNetworkOutputs().stationPot},
         {c.fileName, trackHeader(false) + trackSegment(c.first, 1, file.links[0].points) +
                          trackSegment(c.first, 2, file.links[1].points)}});
  }
}

// The C library's code page converter (iconv's CP932 module), where this machine has it.
std::optional<fs::path> codePageModule() {
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/gconv", "/usr/lib64/gconv",
                             "/usr/lib/aarch64-linux-gnu/gconv", "/usr/lib/gconv"}) {
    fs::path module = fs::path(folder) / "CP932.so";
    if (fs::exists(module)) return module;
  }
  return std::nullopt;
}

// With the code page converter that cannot be loaded (every open of its module refused, as
// by a broken installation or a limit), UTF-8 names cannot be made: failure 43 at the first
// output, before any file is created, never outputs named in Shift-JIS bytes that a UTF-8
// host shows as mojibake. Shift-JIS names need no conversion and are made as ever.
TEST(FileNames, Utf8NamesWithoutTheCodePageConverterAreFailure43) {
  const std::optional<fs::path> module = codePageModule();
  if (!module) GTEST_SKIP() << "no CP932 module of iconv found";
  if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "no strace";
  const std::string input = smallNetwork().bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const Files whole{{"input.txt", input},
                    {kLedgerName, out.ledger},
                    {"station.pot", out.stationPot},
                    {kAozoraTrack, out.aozoraTrack},
                    {kAkasakaTrack, out.akasakaTrack}};
  for (const char* names : {"--file-names=utf-8", "--file-names=shift-jis"}) {
    SCOPED_TRACE(names);
    ProgramStart start;
    start.program = "/usr/bin/strace";
    // LeakSanitizer, in the sanitized build, cannot work under a tracer.
    const std::vector<std::string> strace = {"-f", "-qq",
                                             "-o", "/dev/null",
                                             "-E", "ASAN_OPTIONS=detect_leaks=0",
                                             "-e", "trace=openat,open",
                                             "-P", module->string(),
                                             "-e", "inject=openat,open:error=EIO"};
    start.arguments = strace;
    start.arguments.insert(start.arguments.end(), {RAILCONV_BINARY, names});
    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramResult result = runProgram(run.path(), std::string("input.txt\n"), start);
    if (result.stderrBytes.find("strace:") != std::string::npos) {
      GTEST_SKIP() << "strace cannot trace here: " << printable(result.stderrBytes);
    }
    if (std::string(names) == "--file-names=shift-jis") {
      EXPECT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
      EXPECT_EQ(result.stdoutBytes, out.console);
      expectSameEntries(folderEntries(run.path()), whole);
      continue;
    }
    // The failure line shows the ledger's name as built, the only form it has.
    expectFailure(result, 43, 10, fullPath(run.path(), kLedgerName));
    EXPECT_EQ(printable(result.stdoutBytes), printable(kPrompt + linkCountRow(2)));
    expectSameEntries(folderEntries(run.path()), {{"input.txt", input}});
  }
}

// The typed name is opened as typed, whatever the file names of the outputs.
TEST(FileNames, TheTypedNameIsOpenedAsTyped) {
  RailwayFile file = smallNetwork();
  const std::string input = file.bytes();
  TempFolder run;
  const std::string typed = "\x93\xFC\x97\xCD.txt";  // 入力.txt in Shift-JIS
  run.writeFile(typed, input);
  ProgramResult result = runProgram(run.path(), typed + "\n", utf8Names());
  EXPECT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
  const SmallNetworkOutputs out = smallNetworkOutputs();
  expectSameEntries(folderEntries(run.path()), {{typed, input},
                                                {kLedgerNameUtf8, out.ledger},
                                                {"station.pot", out.stationPot},
                                                {kAozoraTrackUtf8, out.aozoraTrack},
                                                {kAkasakaTrackUtf8, out.akasakaTrack}});
}

}  // namespace
}  // namespace railconv::e2e
