// Runs in a hostile environment: limits on file size and memory, rows without end, inputs
// that cannot be read twice, files swapped during the run, signals, a non-blocking console,
// a help text that cannot be written. Each ends with its failure line or runs normally.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr bool kAddressSpaceLimitsWork = !kSanitized;  // the sanitizer reserves terabytes up front
// The sanitizers' runtime (built with ASan and UBSan together) makes pipes of its own to probe
// memory, and takes a probe it cannot make for a fault of the program: below this many open
// files it reports faults that are none.
constexpr unsigned long kLowestOpenFileLimit = kSanitized ? 8 : 0;

TEST(HostileEnvironment, AFileSizeLimitIsAWriteError) {
  const std::string input = smallNetwork().bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const unsigned long limit = 300;  // the ledger and station.pot fit, the first track file not
  // These three checks hold the premise of the test. If the small network's outputs change size,
  // it stops here instead of expecting the failure on the wrong file.
  ASSERT_LT(out.ledger.size(), limit);
  ASSERT_LT(out.stationPot.size(), limit);
  ASSERT_GT(out.aozoraTrack.size(), limit);
  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramStart start;
  start.limits = {{RLIMIT_FSIZE, limit}};
  ProgramResult result = runProgram(run.path(), std::string("input.txt\n"), start);
  // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends a process by default, so a failure line
  // can appear only if the run survives that signal.
  EXPECT_FALSE(result.endedBySignal);
  expectFailure(result, 38, 20, fullPath(run.path(), kAozoraTrack));
  // The limit applies to each file separately. The first track file keeps its first 300 bytes, and
  // the second is absent because the run stopped before creating it.
  expectSameEntries(folderEntries(run.path()), {{"input.txt", input},
                                                {kLedgerName, out.ledger},
                                                {"station.pot", out.stationPot},
                                                {kAozoraTrack, out.aozoraTrack.substr(0, limit)}});
}

// Under any limit on open files, from none at all to 64, the run keeps fewer track files open
// and opens the others again to append: the same files and console as a run without the limit,
// or, where the limit leaves no room for the files the run needs at once, an open failure
// (30) with the rows before it; below the few descriptors the loader needs, the program does
// not start. Never an abort (a limit of 33 once left room for no kept file at all).
TEST(HostileEnvironment, EveryOpenFileLimitGivesTheSameOutputsOrAnOpenFailure) {
  RailwayFile file = smallNetwork();
  file.lines.clear();
  for (int round = 0; round < 3; ++round) {
    for (int64_t route = 31000100; route <= 36000100; route += 1000000) {
      file.lines.push_back({1, route, {{1001, 2001}}});
    }
  }
  const std::string input = file.bytes();
  TempFolder unlimited;
  unlimited.writeFile("input.txt", input);
  ProgramResult expected = runProgram(unlimited.path(), std::string("input.txt\n"));
  ASSERT_EQ(expected.exitStatus, 0) << printable(expected.stderrBytes);
  const std::string openFailure = "railconv: severe (30): open failure, unit ";
  bool started = false, completed = false;
  for (unsigned long openFiles = kLowestOpenFileLimit; openFiles <= 64; ++openFiles) {
    SCOPED_TRACE(openFiles);
    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramStart start;
    start.limits = {{RLIMIT_NOFILE, openFiles}};
    ProgramResult result = runProgram(run.path(), std::string("input.txt\n"), start);
    ASSERT_FALSE(result.endedBySignal) << printable(result.stderrBytes);
    if (result.exitStatus == 127 && !started) {
      EXPECT_NE(result.stderrBytes.find("error while loading shared libraries"), std::string::npos)
          << printable(result.stderrBytes);
      expectSameEntries(folderEntries(run.path()), {{"input.txt", input}});
      continue;
    }
    started = true;
    if (result.exitStatus == 30 && !completed) {
      EXPECT_EQ(result.stderrBytes.rfind(openFailure, 0), 0u) << printable(result.stderrBytes);
      EXPECT_EQ(result.stderrBytes.find("\r\n"), result.stderrBytes.size() - 2);
      EXPECT_EQ(expected.stdoutBytes.rfind(result.stdoutBytes, 0), 0u)
          << printable(result.stdoutBytes);
      continue;
    }
    completed = true;
    EXPECT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
    EXPECT_EQ(result.stdoutBytes, expected.stdoutBytes);
    expectSameEntries(folderEntries(run.path()), folderEntries(unlimited.path()));
  }
  EXPECT_TRUE(completed);
}

// The smallest address space, in steps of 1 MiB, in which a run over the small network
// completes: the program's own start-up needs, whatever the build.
unsigned long smallestAddressSpace() {
  TempFolder run;
  run.writeFile("input.txt", smallNetwork().bytes());
  for (unsigned long mib = 4; mib < 1024; ++mib) {
    ProgramStart start;
    start.limits = {{RLIMIT_AS, mib << 20}};
    // Each attempt gets a new folder, so files left by an attempt that ran out of memory cannot
    // affect the next one.
    TempFolder attempt;
    attempt.writeFile("input.txt", smallNetwork().bytes());
    if (runProgram(attempt.path(), std::string("input.txt\n"), start).exitStatus == 0) {
      // The shift turns MiB into bytes: 64 would become 67108864.
      return mib << 20;
    }
  }
  // Zero means that no size below 1 GiB was enough; the caller asserts against it before building
  // a limit from it.
  return 0;
}

TEST(HostileEnvironment, MemoryStaysBoundedAndRunningOutIsFailure41) {
  if (!kAddressSpaceLimitsWork) GTEST_SKIP() << "address space limits do not work here";
  const unsigned long baseline = smallestAddressSpace();
  ASSERT_GT(baseline, 0u);
  ProgramStart start;
  // All three parts below run with 8 MiB to spare over the smallest working size, so holding a 32
  // MiB row in memory would exceed the limit.
  start.limits = {{RLIMIT_AS, baseline + (8ul << 20)}};

  // A station row 32 MiB long: its first bytes are the record; the rest is read past.
  RailwayFile longRow = smallNetwork();
  std::vector<Row> rows = longRow.rows();
  for (Row& row : rows) {
    if (row.section == Section::station) row.text += std::string(32u << 20, ' ');
  }
  const std::string longInput = RailwayFile::joinRows(rows);
  {
    TempFolder run;
    run.writeFile("input.txt", longInput);
    ProgramResult result = runProgram(run.path(), std::string("input.txt\n"), start);
    EXPECT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
    // Compared as a plain bool, because EXPECT_EQ would print both maps on a mismatch, including
    // the input of more than 32 MiB.
    EXPECT_TRUE(folderEntries(run.path()) == smallNetworkFiles(longInput));
  }

  // The console's typed row without end for 32 MiB: the name is its first 80 bytes.
  {
    const std::string input = smallNetwork().bytes();
    TempFolder run;
    run.writeFile("input.txt", input);
    RunningProgram program(run.path(), start);
    ASSERT_TRUE(program.waitForOutput(kPrompt));
    // "input.txt" is 9 bytes, so 71 blanks fill the name's 80 bytes and everything typed after
    // them lies beyond the name.
    program.type("input.txt" + std::string(80 - 9, ' '));
    const std::string blanks(1 << 20, ' ');
    for (int i = 0; i < 32; ++i) program.type(blanks);
    // Only this newline ends the row, after 32 pieces of 1 MiB each.
    program.type("\n");
    ProgramResult result = program.finish();
    EXPECT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
    expectSameEntries(folderEntries(run.path()), smallNetworkFiles(input));
  }

  // Three million points: more than 8 MiB more than the small network needs.
  RailwayFile many = smallNetwork();
  // 6000 links of 500 points make 3,000,000 points. The spare 8 MiB is 8,388,608 bytes, less than
  // 3 bytes for each point.
  for (int32_t i = 0; i < 6000; ++i)
    many.links.push_back({5000 + i, 6000, wholeDegreePoints(500, 35)});
  TempFolder run;
  run.writeFile("input.txt", many.bytes());
  ProgramResult result = runProgram(run.path(), std::string("input.txt\n"), start);
  EXPECT_FALSE(result.endedBySignal);
  expectFailure(result, 41, 10, fullPath(run.path(), "input.txt"));
  // Only the prompt was printed, so memory ran out before the run reported any progress.
  EXPECT_EQ(result.stdoutBytes, kPrompt);
}

// A run over the small network in a fresh folder with `kib` KiB of address space.
ProgramResult runInAddressSpace(unsigned long kib, const TempFolder& run = TempFolder()) {
  run.writeFile("input.txt", smallNetwork().bytes());
  ProgramStart start;
  start.limits = {{RLIMIT_AS, kib << 10}};
  return runProgram(run.path(), std::string("input.txt\n"), start);
}

// The smallest address space, in KiB, for which `holds` is true; the first `from` too small.
template <class Holds>
unsigned long smallestAddressSpaceWhere(unsigned long from, Holds holds) {
  unsigned long low = from, high = 1ul << 20;  // low fails, high holds
  while (high - low > 1) {
    unsigned long middle = low + (high - low) / 2;
    (holds(runInAddressSpace(middle)) ? high : low) = middle;
  }
  return high;
}

// From the smallest address space that starts the program at all (the loader is content) to
// the smallest in which the run completes, in at most 60 steps: each run ends with failure 41
// (on the console input before the name is read, on the railway data file after) or completes,
// and never aborts.
TEST(HostileEnvironment, EveryAddressSpaceLimitEndsInFailure41OrAWholeRun) {
  if (!kAddressSpaceLimitsWork) GTEST_SKIP() << "address space limits do not work here";
  const unsigned long starts = smallestAddressSpaceWhere(
      1024, [](const ProgramResult& result) { return result.exitStatus != 127; });
  const unsigned long completes = smallestAddressSpaceWhere(
      starts, [](const ProgramResult& result) { return result.exitStatus == 0; });
  const unsigned long step = std::max(4ul, (completes - starts) / 59);
  int failures = 0;
  for (unsigned long kib = starts; kib <= completes + step; kib += step) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    TempFolder run;
    ProgramResult result = runInAddressSpace(kib, run);
    EXPECT_FALSE(result.endedBySignal) << "status " << result.exitStatus;
    if (result.exitStatus == 0) continue;
    ++failures;
    EXPECT_EQ(result.exitStatus, 41);
    const std::string onTheName = failureLine(41, 5, "stdin");
    const std::string onTheFile = failureLine(41, 10, fullPath(run.path(), "input.txt"));
    EXPECT_TRUE(result.stderrBytes == onTheName || result.stderrBytes == onTheFile)
        << printable(result.stderrBytes);
  }
  EXPECT_GT(failures, 0) << "no limit ran out of memory between " << starts << " and " << completes
                         << " KiB";
}

TEST(HostileEnvironment, AnInputThatCannotBeReadAgainIsRefusedBeforeAnyOutput) {
  TempFolder run;
  // Opening a FIFO for reading normally blocks until a writer appears. No writer ever comes here,
  // so a run that simply opened it would hang instead of failing.
  ASSERT_EQ(::mkfifo((run.path() / "fifo").c_str(), 0600), 0);
  const std::string socketPath = (run.path() / "socket").string();
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because copy() writes no terminator: the zeroed structure must keep at least
  // one NUL after the path.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* name;
    std::string typed;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"a FIFO without a writer", "fifo", fullPath(run.path(), "fifo")},
      {"a socket", "socket", fullPath(run.path(), "socket")},
      {"a character device", "/dev/zero", "/dev/zero"},
      {"standard input by name", "/dev/stdin", "/dev/stdin"},
  };
  // The FIFO and the socket are listed as special files by tag and not opened, so taking the
  // listing cannot block. The cases share this folder, and each must leave it as it was.
  const Files before = folderEntries(run.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = runProgram(run.path(), c.typed + "\n");
    expectFailure(result, 30, 10, c.path);
    EXPECT_EQ(result.stdoutBytes, kPrompt);
    EXPECT_EQ(folderEntries(run.path()), before);
  }
  ::close(sock);
}

TEST(HostileEnvironment, AnInterruptionSaysTheFilesAreIncompleteAndEndsByItsSignal) {
  struct Case {
    int number;
    const char* name;
  };
  const std::vector<Case> cases = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    RunningProgram program(run.path(), {});
    ASSERT_TRUE(program.waitForOutput(kPrompt));
    // Sent only after the prompt has appeared, when the run has started up and has not yet been
    // given a name.
    program.sendSignal(c.number);
    ProgramResult result = program.finish();
    EXPECT_TRUE(result.endedBySignal);
    // The shell convention for death by signal: SIGINT is 2 and gives 130, SIGTERM is 15 and gives
    // 143, SIGHUP is 1 and gives 129.
    EXPECT_EQ(result.exitStatus, 128 + c.number);
    EXPECT_EQ(result.stderrBytes, std::string("railconv: interrupted (") + c.name +
                                      "): the files in this folder are incomplete\r\n");
  }
}

TEST(HostileEnvironment, ASignalIgnoredAtTheStartStaysIgnored) {
  const std::string input = smallNetwork().bytes();
  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramStart start;
  start.ignoredSignals = {SIGHUP};  // as nohup starts it
  RunningProgram program(run.path(), start);
  ASSERT_TRUE(program.waitForOutput(kPrompt));
  // The signal goes out before the name is typed, so the run has to outlive it to produce any
  // output file.
  program.sendSignal(SIGHUP);
  program.type("input.txt\n");
  ProgramResult result = program.finish();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.stderrBytes, "");
  expectSameEntries(folderEntries(run.path()), smallNetworkFiles(input));
}

TEST(HostileEnvironment, ANonBlockingConsoleInputIsWaitedFor) {
  const std::string input = smallNetwork().bytes();
  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramStart start;
  start.nonBlockingInput = true;
  RunningProgram program(run.path(), start);
  ASSERT_TRUE(program.waitForOutput(kPrompt));
  // The pause leaves the input empty for a while. A non-blocking read then fails with EAGAIN,
  // which must be taken neither for the end of the input nor for an error.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  program.type("input.txt\n");
  ProgramResult result = program.finish();
  EXPECT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
  EXPECT_EQ(result.stdoutBytes, smallNetworkOutputs().console);
  expectSameEntries(folderEntries(run.path()), smallNetworkFiles(input));
}

// The console is an output like the others: a write it refuses or cuts short stops the run
// with failure 38 on unit 6, after the rows that could be written.
TEST(HostileEnvironment, AConsoleThatRefusesOrCutsAWriteIsFailure38) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  RailwayFile overCapacity = smallNetwork();
  overCapacity.links[0].points = wholeDegreePoints(501, 35);
  const size_t limit = kPrompt.size() + 5;  // the prompt fits, the row after it does not
  struct Case {
    const char* name;
    std::string input;
    bool fileSizeLimit;
    std::optional<std::string> kept;  // what the console file holds
  };
  const std::vector<Case> cases = {
      {"a full device", smallNetwork().bytes(), false, std::nullopt},
      {"a file over the file size limit", smallNetwork().bytes(), true,
       smallNetworkOutputs().console.substr(0, limit)},
      {"the capacity row over the file size limit", overCapacity.bytes(), true,
       (kPrompt + capacityRow("npk over NNPK", 501)).substr(0, limit)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    TempFolder logs;
    run.writeFile("input.txt", c.input);
    ProgramStart start;
    start.stdoutPath = c.fileSizeLimit ? (logs.path() / "console.log").string() : "/dev/full";
    if (c.fileSizeLimit) start.limits = {{RLIMIT_FSIZE, limit}};
    ProgramResult result = runProgram(run.path(), std::string("input.txt\n"), start);
    EXPECT_FALSE(result.endedBySignal);
    expectFailure(result, 38, 6, "stdout");
    expectSameEntries(folderEntries(run.path()), {{"input.txt", c.input}});
    if (c.kept) {
      EXPECT_EQ(printable(logs.readFile("console.log")), printable(*c.kept));
    }
  }
}

// A reader that stops reading (as `railconv | head -1` does) leaves the run without its console:
// that too is failure 38, not a run that completed unseen.
TEST(HostileEnvironment, AConsolePipeWithoutAReaderIsFailure38) {
  const std::string input = smallNetwork().bytes();
  TempFolder run;
  run.writeFile("input.txt", input);
  RunningProgram program(run.path(), {});
  ASSERT_TRUE(program.waitForOutput(kPrompt));
  program.closeOutput();
  program.type("input.txt\n");
  ProgramResult result = program.finish(10000);
  EXPECT_FALSE(result.endedBySignal);
  expectFailure(result, 38, 6, "stdout");
  expectSameEntries(folderEntries(run.path()), {{"input.txt", input}});
}

// A standard output that another program set non-blocking is waited for when it is full,
// as standard input is when it is empty: a slow reader still gets every byte.
TEST(HostileEnvironment, ANonBlockingConsoleOutputIsWaitedFor) {
  const std::string input = smallNetwork().bytes();
  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramStart start;
  start.nonBlockingOutput = true;
  start.outputRoom = kPrompt.size() + 10;  // full a few bytes into the link count row
  RunningProgram program(run.path(), start);
  program.type("input.txt\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ProgramResult result = program.finish();
  EXPECT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
  EXPECT_EQ(printable(result.stdoutBytes.substr(program.filling()), 1000),
            printable(smallNetworkOutputs().console, 1000));
  expectSameEntries(folderEntries(run.path()), smallNetworkFiles(input));
}

TEST(HostileEnvironment, AHelpOrVersionTextThatCannotBeWrittenIsAnError) {
  for (const char* argument : {"--help", "--version"}) {
    SCOPED_TRACE(argument);
    TempFolder run;
    ProgramStart start;
    start.arguments = {argument};
    // Opening /dev/full succeeds but each write to it fails with ENOSPC, so the error shows only
    // when the text is really written out.
    start.stdoutPath = "/dev/full";
    ProgramResult result = runProgram(run.path(), std::string(), start);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.stderrBytes,
              "railconv: cannot write to standard output: No space left on device\n");
  }
}

}  // namespace
}  // namespace railconv::e2e
