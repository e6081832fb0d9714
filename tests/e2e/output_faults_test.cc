// Faults of the output files, the input file standing in for an output, capacity stops, and
// route names that try to leave the run folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/expected_outputs.h"
#include "tests/e2e/fault_cases.h"
#include "tests/e2e/folder_checks.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"

namespace railconv::e2e {
namespace {
namespace fs = std::filesystem;

// 無名路線: the names of unnamed routes end in it, and a name holding it has no code prefix in
// its track file's name.
const std::string kUnnamedMarker = "\x96\xB3\x96\xBC\x98\x48\x90\xFC";

// The added newline ends the typed name, so callers pass the bare name. A run that needs
// command-line options passes them in `start`, as the UTF-8 half of the route name cases does.
ProgramResult runOn(const TempFolder& run, const std::string& typedName,
                    const ProgramStart& start = {}) {
  return runProgram(run.path(), typedName + "\n", start);
}

// Ties the shared fault checks to this program: the first function starts a run in a folder, the
// second gives back an output name unchanged, and fullPath supplies the path. The refused write,
// folder in place and existing track file tests hand it over and keep no run logic of their own.
const FaultRunner kOnLinux{
    [](const fs::path& folder, const std::string& typed) { return runProgram(folder, typed); },
    [](const std::string& name) { return name; }, fullPath};

// The ledger is the first output, so a folder that admits no new entry stops the run there with
// failure 9 on unit 10. The input is written before the permission is taken away, because
// afterwards the test could not create it either.
TEST(OutputFaults, FolderWithoutWriteAccessStopsAtTheLedger) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: every folder is writable";
  TempFolder run;
  const std::string input = smallNetwork().bytes();
  run.writeFile("input.txt", input);
  fs::permissions(run.path(), fs::perms::owner_write, fs::perm_options::remove);
  ProgramResult result = runOn(run, "input.txt");
  // Deleting an entry needs write permission on its folder, so the permission is given back as
  // soon as the run has ended; otherwise the folder could not be emptied later.
  fs::permissions(run.path(), fs::perms::owner_write, fs::perm_options::add);
  expectFailure(result, 9, 10, fullPath(run.path(), kLedgerName));
  // The input alone remains: a failed ledger stops the run before station.pot or a track file is
  // tried.
  expectSameEntries(folderEntries(run.path()), {{"input.txt", input}});
}

TEST(OutputFaults, RefusedWriteIsWriteError) {
  // On Linux /dev/full can be opened like a file, but writes to it fail with ENOSPC, which gives a
  // refused write without filling a disk.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  expectARefusedWriteIsWriteError(kOnLinux);
}

TEST(OutputFaults, OutputNameTakenByAFolder) {
  const SmallNetworkOutputs out = smallNetworkOutputs();
  // A row holds the blocked output, the failure, the unit and the files finished before it. The
  // growing last column pins the order ledger, station.pot, track file. The ledger is on unit 10,
  // while station.pot and the track files share unit 20. A folder at a track file's name gives 10
  // and not 30, the same failure as a track file name that is already taken.
  expectAFolderInPlaceOfAnOutputStops(
      kOnLinux,
      {{kLedgerName, 30, 10, {}},
       {"station.pot", 30, 20, {{kLedgerName, out.ledger}}},
       {kAozoraTrack, 10, 20, {{kLedgerName, out.ledger}, {"station.pot", out.stationPot}}}});
}

// An output that is a FIFO: without a reader it is an open failure at once, never a wait; with
// one, the reader gets the file's bytes and the run goes on.
TEST(OutputFaults, AFifoOutputIsWrittenOnlyWhenItHasAReader) {
  const std::string input = smallNetwork().bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  // `writtenBefore` is what the folder holds when the run stops for want of a reader; with a
  // reader the complete set of outputs is expected instead.
  struct Case {
    std::string output;
    int unit;
    std::string bytes;  // what a reader gets
    Files writtenBefore;
  };
  const std::vector<Case> cases = {
      {kLedgerName, 10, out.ledger, {}},
      {"station.pot", 20, out.stationPot, {{kLedgerName, out.ledger}}},
  };
  for (const Case& c : cases) {
    for (bool withReader : {false, true}) {
      SCOPED_TRACE(printable(c.output) + (withReader ? ", with a reader" : ", without a reader"));
      TempFolder run;
      run.writeFile("input.txt", input);
      const fs::path fifo = run.path() / c.output;
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      // The reader must be there before the program starts, or the program would find none.
      // O_NONBLOCK lets this open return at once although there is no writer yet; a plain
      // read-only open of a FIFO would block the test itself.
      int reader = withReader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      // The run is started and finished in separate steps so that finish can be given a limit: a
      // program stuck opening the FIFO then shows up as ended by a signal and does not hang the
      // test.
      RunningProgram program(run.path(), {});
      program.type("input.txt\n");
      ProgramResult result = program.finish(10000);
      EXPECT_FALSE(result.endedBySignal) << "the run waited at the FIFO";
      Files expected = withReader ? smallNetworkFiles(input) : c.writtenBefore;
      expected["input.txt"] = input;
      // This replaces the entry smallNetworkFiles made for the output: the name is still a FIFO
      // after the run, so the folder listing shows the marker, and the bytes are checked through
      // the reader.
      expected[c.output] = "\x01<special file>";
      if (withReader) {
        EXPECT_EQ(result.exitStatus, 0) << printable(result.stderrBytes);
        // Bytes left in a pipe outlive the writer while the read end stays open, so reading after
        // the run has ended is enough. It also means the output must fit in the pipe unread; 65536
        // bytes is the usual capacity on Linux, so one read of that size takes the whole content.
        std::string got(65536, '\0');
        ssize_t n = ::read(reader, got.data(), got.size());
        // A failed read (-1) or an empty pipe (0) becomes an empty string, which then fails the
        // comparison instead of resizing to a huge value.
        got.resize(n > 0 ? static_cast<size_t>(n) : 0);
        EXPECT_EQ(printable(got, 1000), printable(c.bytes, 1000));
        ::close(reader);
      } else {
        expectFailure(result, 30, c.unit, fullPath(run.path(), c.output));
      }
      expectSameEntries(folderEntries(run.path()), expected);
    }
  }
}

// A track file reopened to append must be the very file the run created: whatever took its
// place while another file was written (a FIFO, a folder) or its removal is failure 10, and
// nothing is written to what is there now.
TEST(OutputFaults, ATrackFileReplacedDuringTheRunIsNotAppendedTo) {
  // The lines now go first route, second route, first route again. The third line makes the
  // program return to the first track file after writing the second, and that return is what the
  // test disturbs.
  RailwayFile file = smallNetwork();
  file.lines.push_back({1, 21000300, {{1001, 2001}}});  // back to the first file route
  const std::string input = file.bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const std::string consoleToTheSecondFile =
      out.consoleBeforeTracks + newTrackFileRow(1, 1, kAozoraLine, kAozoraLine);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> replace;
    // Empty means the name must stay absent, so a run that quietly made the file again would fail
    // the case.
    std::optional<std::string> left;  // what is then in its place
  };
  const std::vector<Case> cases = {
      {"a FIFO",
       [](const fs::path& p) {
         fs::remove(p);
         ::mkfifo(p.c_str(), 0600);
       },
       "\x01<special file>"},
      {"a folder",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       "\x01<folder>"},
      {"removed", [](const fs::path& p) { fs::remove(p); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile("input.txt", input);
    // The console's pipe is full once the first track file's row is in it: the run waits in
    // the next row's write, with the second track file open, until the test reads.
    ProgramStart start;
    // Room for exactly the text up to and including the first track file's row, so the next row is
    // the first write that cannot complete. One row more and the program could run past the moment
    // at which the file is to be swapped.
    start.outputRoom = consoleToTheSecondFile.size();
    RunningProgram program(run.path(), start);
    program.type("input.txt\n");
    // The swap must happen while the program is blocked with the second track file open. Without
    // this wait it could come before the first file exists or after the third line was handled, so
    // a failed wait ends the test here.
    ASSERT_TRUE(program.waitUntilAsleepHolding(run.path() / kAkasakaTrack));
    c.replace(run.path() / kAozoraTrack);
    ProgramResult result = program.finish(10000);
    expectFailure(result, 10, 20, fullPath(run.path(), kAozoraTrack));
    // The captured output starts with the bytes that filled the pipe beforehand, and filling() is
    // their count, so they are cut off. The second file's row is expected too: it was the blocked
    // write, and it completes once finish reads the pipe.
    EXPECT_EQ(printable(result.stdoutBytes.substr(program.filling()), 1000),
              printable(consoleToTheSecondFile + newTrackFileRow(2, 2, kAkasakaLine, kAkasakaLine),
                        1000));
    // The second track file is complete, since its line comes before the return to the first
    // route. The first file's own rows are gone with the file that was removed.
    Files expected{{"input.txt", input},
                   {kLedgerName, out.ledger},
                   {"station.pot", out.stationPot},
                   {kAkasakaTrack, out.akasakaTrack}};
    // For the FIFO and the folder the marker shows that the replacement is still there after the
    // run.
    if (c.left) expected[kAozoraTrack] = *c.left;
    expectSameEntries(folderEntries(run.path()), expected);
  }
}

// A track file removed, moved away or replaced after its last write is never reopened, so its
// check is at its close: the first file, kept open while the second is written, or the second,
// the file being written, both closed at the end of the run. Failure 10 on that file there,
// before the line counts, never a run that reports success without its track file.
TEST(OutputFaults, ATrackFileGoneAfterItsLastWriteIsFailure10AtItsClose) {
  const std::string input = smallNetwork().bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const std::string consoleToTheSecondFile =
      out.consoleBeforeTracks + newTrackFileRow(1, 1, kAozoraLine, kAozoraLine);
  const std::string other = "another file\r\n";
  struct Case {
    const char* name;
    std::string file;
    std::function<void(const fs::path&)> act;
    // The files expected under their final names, which differ by case: a renamed track file is
    // listed under its new name, and a removed one is left out.
    Files left;  // besides the input, the ledger and station.pot
  };
  // The actions change names, not the files the run has open. After the move to moved.trk, what
  // the program still writes to the second track goes to that file, so it ends up whole under the
  // new name. The replacement renamed over the first file is a regular file at the right name, so
  // a check that merely asked whether the name exists would miss it.
  const std::vector<Case> cases = {
      {"the first removed",
       kAozoraTrack,
       [](const fs::path& p) { fs::remove(p); },
       {{kAkasakaTrack, out.akasakaTrack}}},
      {"the first replaced by a file moved over it",
       kAozoraTrack,
       [&](const fs::path& p) {
         std::ofstream(p.string() + ".new", std::ios::binary) << other;
         fs::rename(p.string() + ".new", p);
       },
       {{kAozoraTrack, other}, {kAkasakaTrack, out.akasakaTrack}}},
      {"the second moved away",
       kAkasakaTrack,
       [](const fs::path& p) { fs::rename(p, p.parent_path() / "moved.trk"); },
       {{kAozoraTrack, out.aozoraTrack}, {"moved.trk", out.akasakaTrack}}},
      {"the second replaced by a folder",
       kAkasakaTrack,
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       {{kAozoraTrack, out.aozoraTrack}, {kAkasakaTrack, "\x01<folder>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile("input.txt", input);
    // The console's pipe is full once the first track file's row is in it: the run waits in
    // the second's row, with both files open and the first one's rows written.
    ProgramStart start;
    start.outputRoom = consoleToTheSecondFile.size();
    RunningProgram program(run.path(), start);
    program.type("input.txt\n");
    ASSERT_TRUE(program.waitUntilAsleepHolding(run.path() / kAkasakaTrack));
    // With two lines and no return to the first route, no later append can notice the change, so
    // the closing check at the end of the run has to find it.
    c.act(run.path() / c.file);
    ProgramResult result = program.finish(10000);
    expectFailure(result, 10, 20, fullPath(run.path(), c.file));
    // The line counts that end a successful console are missing here, which shows that the failure
    // comes before them.
    EXPECT_EQ(printable(result.stdoutBytes.substr(program.filling()), 1000),
              printable(consoleToTheSecondFile + newTrackFileRow(2, 2, kAkasakaLine, kAkasakaLine),
                        1000));
    Files expected = c.left;
    expected["input.txt"] = input;
    expected[kLedgerName] = out.ledger;
    expected["station.pot"] = out.stationPot;
    expectSameEntries(folderEntries(run.path()), expected);
  }
}

TEST(OutputFaults, ExistingTrackFileIsNeverOverwritten) {
  expectExistingTrackFileIsNeverOverwritten(kOnLinux);
}

// An output name that leads to the railway data file itself, by its own name, a hard link or
// a symbolic link, is refused before anything is written to it.
TEST(OutputFaults, InputIsNeverWrittenAsAnOutput) {
  const std::string input = smallNetwork().bytes();
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const std::string symlinkToData = "\x01<symlink to data.txt>";
  // Makes a setup step for the table. The name is captured by value because the returned function
  // runs later, when the argument given here no longer exists.
  auto hardLink = [](const std::string& name) {
    return [name](const TempFolder& f) {
      fs::create_hard_link(f.path() / "data.txt", f.path() / name);
    };
  };
  // The link's target is the bare name data.txt, which is resolved from the folder holding the
  // link, and the folder listing shows that same text in its marker.
  auto symLink = [](const std::string& name) {
    return [name](const TempFolder& f) { fs::create_symlink("data.txt", f.path() / name); };
  };
  // `inputName` is where the data is stored and `typed` is what the program is told; they differ
  // when the input is reached through a link. `refused` is the output name the failure line must
  // give, even where the input has another name.
  struct Case {
    const char* name;
    std::string inputName;                         // where the input is written
    std::function<void(const TempFolder&)> setUp;  // the links made beside it
    std::string typed;
    int unit;
    std::string refused;
    Files expected;  // without the input file itself
  };
  const std::vector<Case> cases = {
      {"typed as the ledger name",
       kLedgerName,
       [](const TempFolder&) {},
       kLedgerName,
       10,
       kLedgerName,
       {}},
      {"typed as station.pot",
       "station.pot",
       [](const TempFolder&) {},
       "station.pot",
       20,
       "station.pot",
       {{kLedgerName, out.ledger}}},
      {"typed as a track file name",
       kAozoraTrack,
       [](const TempFolder&) {},
       kAozoraTrack,
       20,
       kAozoraTrack,
       {{kLedgerName, out.ledger}, {"station.pot", out.stationPot}}},
      {"hard link as the ledger",
       "data.txt",
       hardLink(kLedgerName),
       "data.txt",
       10,
       kLedgerName,
       {{kLedgerName, input}}},
      {"symbolic link as the ledger",
       "data.txt",
       symLink(kLedgerName),
       "data.txt",
       10,
       kLedgerName,
       {{kLedgerName, symlinkToData}}},
      {"hard link as station.pot",
       "data.txt",
       hardLink("station.pot"),
       "data.txt",
       20,
       "station.pot",
       {{kLedgerName, out.ledger}, {"station.pot", input}}},
      {"symbolic link as station.pot",
       "data.txt",
       symLink("station.pot"),
       "data.txt",
       20,
       "station.pot",
       {{kLedgerName, out.ledger}, {"station.pot", symlinkToData}}},
      {"hard link as a track file",
       "data.txt",
       hardLink(kAozoraTrack),
       "data.txt",
       20,
       kAozoraTrack,
       {{kLedgerName, out.ledger}, {"station.pot", out.stationPot}, {kAozoraTrack, input}}},
      {"symbolic link as a track file",
       "data.txt",
       symLink(kAozoraTrack),
       "data.txt",
       20,
       kAozoraTrack,
       {{kLedgerName, out.ledger}, {"station.pot", out.stationPot}, {kAozoraTrack, symlinkToData}}},
      {"read-only input, hard link as the ledger",
       "data.txt",
       [&](const TempFolder& f) {
         hardLink(kLedgerName)(f);
         // The mode belongs to the file and not to a name, so the hard link at the ledger's name
         // becomes read-only too. The failure must still be 10, for being the input, and not the 9
         // that missing write access gives in the folder test above.
         fs::permissions(f.path() / "data.txt",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "data.txt",
       10,
       kLedgerName,
       {{kLedgerName, input}}},
      {"typed through a link, hard link as the ledger",
       "data.txt",
       [&](const TempFolder& f) {
         // Neither name involved is data.txt: the input is opened through a symbolic link and the
         // ledger's name is a hard link. Comparing path text would find them different, though
         // both lead to one file.
         symLink("typed.txt")(f);
         hardLink(kLedgerName)(f);
       },
       "typed.txt",
       10,
       kLedgerName,
       {{"typed.txt", symlinkToData}, {kLedgerName, input}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder run;
    run.writeFile(c.inputName, input);
    c.setUp(run);
    ProgramResult result = runOn(run, c.typed);
    expectFailure(result, 10, c.unit, fullPath(run.path(), c.refused));
    Files expected = c.expected;
    if (expected.count(c.inputName) == 0) expected[c.inputName] = input;
    expectSameEntries(folderEntries(run.path()), expected);
    EXPECT_EQ(readBytes(run.path() / c.inputName), input) << "the input is untouched";
  }
}

// `grow` changes a fresh small network so that a single count passes its limit. `written` also
// shows how far the run got, because the limits are checked at different stages.
struct CapacityCase {
  const char* name;
  std::function<void(RailwayFile&)> grow;
  std::string consoleRows;  // after the prompt
  Files written;            // besides the input
};

// The counts used are one above the limits: 501 points for 500, 1501 references for 1500, 73810
// links for 73809, 35746 stations for 35745 and 7721 routes for 7720. Points and links stop before
// the link count row, stations and routes after it but before the ledger is written, and
// references when their line is reached, after the ledger and station.pot.
TEST(CapacityStops, OnePastALimitStopsWithItsRowAndStatusOne) {
  const SmallNetworkOutputs out = smallNetworkOutputs();
  // The prompt is cut off because the comparison below puts it in front of the rows for all the
  // cases.
  const std::string beforeTracks = out.consoleBeforeTracks.substr(kPrompt.size());
  const std::vector<CapacityCase> cases = {
      {"points of a link",
       [](RailwayFile& f) { f.links[0].points = wholeDegreePoints(501, 35); },
       capacityRow("npk over NNPK", 501),
       {}},
      {"references of the first line",
       [](RailwayFile& f) {
         // The first line's reference count is checked before its track file is made, so neither
         // the new-file row nor the file is expected.
         f.lines[0].references.assign(1501, {1001, 2001});
       },
       beforeTracks + capacityRow("npe over NNPE", 1501),
       {{kLedgerName, out.ledger}, {"station.pot", out.stationPot}}},
      {"references of the second line",
       [](RailwayFile& f) {
         // The first line is within the limit and its track file is whole; the stop comes before
         // the second line's file is made.
         f.lines[1].references.assign(1501, {1002, 2002});
       },
       beforeTracks + newTrackFileRow(1, 1, kAozoraLine, kAozoraLine) +
           capacityRow("npe over NNPE", 1501),
       {{kLedgerName, out.ledger},
        {"station.pot", out.stationPot},
        {kAozoraTrack, out.aozoraTrack}}},
      {"links",
       [](RailwayFile& f) {
         // resize keeps the links already there and pads with one-point links up to a total of
         // 73810, so the number is the final count and not the count added. The station and route
         // cases below work the same way.
         f.links.resize(73810, {1, 1, wholeDegreePoints(1, 35)});
       },
       capacityRow("nlk over NNLK", 73810),
       {}},
      {"ledger stations",
       [](RailwayFile& f) {
         f.stations.resize(35746, {9, "X"});
       },
       linkCountRow(2) + capacityRow("nst over NNST", 35746),
       {}},
      {"ledger routes",
       [](RailwayFile& f) {
         f.routes.resize(7721, {99000000, 3, "X"});
       },
       linkCountRow(2) + capacityRow("nrt over NNRT", 7721),
       {}},
  };
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayFile file = smallNetwork();
    c.grow(file);
    const std::string input = file.bytes();
    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramResult result = runOn(run, "input.txt");
    EXPECT_EQ(result.exitStatus, 1);
    // A capacity stop is reported by its console row and status 1 alone; unlike the failures
    // above, it leaves standard error empty.
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(printable(result.stdoutBytes, 1000), printable(kPrompt + c.consoleRows, 1000));
    Files expected = c.written;
    expected["input.txt"] = input;
    expectSameEntries(folderEntries(run.path()), expected);
  }
}

// The expected ledger has one row for each route record, in the file's order. A route added during
// the run has no row, since the ledger is written before the lines are read.
std::string ledgerOf(const RailwayFile& file) {
  std::string ledger;
  for (const Route& route : file.routes) ledger += ledgerRow(route.code, route.kind, route.name);
  return ledger;
}

// Unnamed stations and routes added during the run count against the ledgers' capacities.
TEST(CapacityStops, UnnamedEntriesStopOnePastTheLedgerCapacity) {
  const SmallNetworkOutputs out = smallNetworkOutputs();
  const std::string unnamedRoute = "23000100" + kUnnamedMarker;  // 23000100無名路線
  // With 0 the file leaves one free place, which the unnamed entry takes; with 1 the file's own
  // records fill the ledger exactly, and the unnamed entry is the one too many.
  for (int past : {0, 1}) {
    SCOPED_TRACE(past == 1 ? "one past" : "at the limit");
    const int exitStatus = past == 1 ? 1 : 0;
    {
      SCOPED_TRACE("unnamed station");
      RailwayFile file = smallNetwork();
      // 35744 stations and one unnamed make 35745, the limit; 35745 and one unnamed make 35746,
      // the count in the capacity row.
      file.stations.resize(35744 + past, {9, "X"});
      // No station record has the code 5555, so this node needs an unnamed entry. It is the third
      // node, nodes[2], after the two of the small network.
      file.nodes.push_back({139 * kDegree, 35 * kDegree, 1, 5555});
      const std::string input = file.bytes();
      TempFolder run;
      run.writeFile("input.txt", input);
      ProgramResult result = runOn(run, "input.txt");
      EXPECT_EQ(result.exitStatus, exitStatus);
      EXPECT_EQ(result.stderrBytes, "");
      if (past == 1) {
        EXPECT_EQ(printable(result.stdoutBytes, 1000),
                  printable(kPrompt + linkCountRow(2) + capacityRow("nst over NNST", 35746)));
        // station.pot holds the lines of the first two nodes: it is written as the nodes are
        // handled, and the stop comes at the third one.
        expectSameEntries(
            folderEntries(run.path()),
            {{"input.txt", input}, {kLedgerName, out.ledger}, {"station.pot", out.stationPot}});
      } else {
        // 無名駅
        const std::string label = "0000005555\x96\xB3\x96\xBC\x89\x77";
        // The unnamed station changes the rows before the track files and nothing after them, so
        // the rest of the console is taken from the plain network's, starting where those rows
        // end.
        EXPECT_EQ(printable(result.stdoutBytes, 1000),
                  printable(kPrompt + linkCountRow(2) + stationRows(35745, 1) +
                                out.console.substr(out.consoleBeforeTracks.size()),
                            1000));
        expectSameEntries(folderEntries(run.path()),
                          {{"input.txt", input},
                           {kLedgerName, out.ledger},
                           {"station.pot", out.stationPot + stationLine(label, file.nodes[2])},
                           {kAozoraTrack, out.aozoraTrack},
                           {kAkasakaTrack, out.akasakaTrack}});
      }
    }
    {
      SCOPED_TRACE("unnamed route");
      RailwayFile file = smallNetwork();
      // 7719 routes and one unnamed make 7720, the limit; 7720 and one unnamed make 7721, the
      // count in the capacity row.
      file.routes.resize(7719 + past, {99000000, 3, "X"});
      // The filler routes have the code 99000000, so 23000100 has no record. The line comes last,
      // so both named track files are finished before the unnamed route is needed, whether or not
      // it fits.
      file.lines.push_back({1, 23000100, {{1001, 2001}}});
      const std::string input = file.bytes();
      TempFolder run;
      run.writeFile("input.txt", input);
      ProgramResult result = runOn(run, "input.txt");
      EXPECT_EQ(result.exitStatus, exitStatus);
      EXPECT_EQ(result.stderrBytes, "");
      const std::string tracks = out.consoleBeforeTracks +
                                 newTrackFileRow(1, 1, kAozoraLine, kAozoraLine) +
                                 newTrackFileRow(2, 2, kAkasakaLine, kAkasakaLine);
      Files expected{{"input.txt", input},
                     {kLedgerName, ledgerOf(file)},
                     {"station.pot", out.stationPot},
                     {kAozoraTrack, out.aozoraTrack},
                     {kAkasakaTrack, out.akasakaTrack}};
      if (past == 1) {
        EXPECT_EQ(printable(result.stdoutBytes, 1000),
                  printable(tracks + capacityRow("nrt over NNRT", 7721), 1000));
      } else {
        // The new route takes place 7720, right after the file's 7719 records, and is the third
        // line in the count, one of them unnamed.
        EXPECT_EQ(printable(result.stdoutBytes, 1000),
                  printable(tracks + newTrackFileRow(7720, 7720, unnamedRoute, unnamedRoute) +
                                lineRows(3, 1),
                            1000));
        expected[unnamedRoute + ".trk"] =
            trackHeader(false) + trackSegment(unnamedRoute, 1, file.links[0].points);
      }
      expectSameEntries(folderEntries(run.path()), expected);
    }
  }
}

// The other side of the same limits: exactly 500 points and exactly 1500 references must pass with
// the usual console and complete files, so a limit that is off by one fails here or in the test
// above.
TEST(CapacityStops, AtTheLimitTheRunIsWhole) {
  const SmallNetworkOutputs out = smallNetworkOutputs();
  struct Case {
    const char* name;
    std::function<void(RailwayFile&)> grow;
  };
  const std::vector<Case> cases = {
      {"500 points", [](RailwayFile& f) { f.links[0].points = wholeDegreePoints(500, 35); }},
      {"1500 references",
       [](RailwayFile& f) {
         f.lines[0].references.assign(1500, {1001, 2001});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayFile file = smallNetwork();
    c.grow(file);
    const std::string input = file.bytes();
    // The expected track is built from the grown file: one header, then a segment per reference
    // numbered from 1. For the 1500 references that gives the first link's points 1500 times, as
    // segments 1 to 1500; repeated references are not merged.
    std::string aozora = trackHeader(false);
    int segment = 0;
    for (const Reference& reference : file.lines[0].references) {
      // The first line uses two links, so keyA alone is enough to tell which one a reference
      // means.
      const Link& link = reference.keyA == 1001 ? file.links[0] : file.links[1];
      aozora += trackSegment(kAozoraLine, ++segment, link.points);
    }
    TempFolder run;
    run.writeFile("input.txt", input);
    ProgramResult result = runOn(run, "input.txt");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(printable(result.stdoutBytes, 1000), printable(out.console, 1000));
    expectSameEntries(folderEntries(run.path()), {{"input.txt", input},
                                                  {kLedgerName, out.ledger},
                                                  {"station.pot", out.stationPot},
                                                  {kAozoraTrack, aozora},
                                                  {kAkasakaTrack, out.akasakaTrack}});
  }
}

// The two expected file names differ where the name field holds bytes that are not ASCII; the
// other cases have the same name in both encodings.
struct HostileName {
  const char* name;
  std::string routeName;     // the route record's name field
  std::string fileName;      // the track file it must give, in the run folder
  std::string utf8FileName;  // the same with UTF-8 file names
};

// 無名路線 in UTF-8
const std::string kUnnamedMarkerUtf8 = "\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A";

// A track file's name is the first two digits of the route code, the route name and .trk, with "/"
// and NUL turned into "_" and other bytes kept. Code 21000300 with "../x" gives 21.._x.trk, where
// the dots are part of a longer name and no longer a step up. A name with the unnamed marker gets
// no digits in front.
TEST(HostileRouteNames, TrackFilesStayInTheRunFolder) {
  // Names with a NUL byte are built with an explicit length, as a string made from a plain literal
  // would end at the first NUL. The case with a slash after 0x90 fixes the order of the steps: "/"
  // becomes "_" first, and the resulting byte pair is then converted to UTF-8 as one character.
  const std::vector<HostileName> cases = {
      {"slash", "/", "21_.trk", "21_.trk"},
      {"dot dot", "..", "21...trk", "21...trk"},
      {"parent path", "../x", "21.._x.trk", "21.._x.trk"},
      {"deep parent path", "../../../../tmp/evil", "21.._.._.._.._tmp_evil.trk",
       "21.._.._.._.._tmp_evil.trk"},
      {"absolute path", "/etc/passwd", "21_etc_passwd.trk", "21_etc_passwd.trk"},
      {"NUL byte", std::string("a\0b", 3), "21a_b.trk", "21a_b.trk"},
      {"NUL bytes only", std::string("\0\0\0", 3), "21___.trk", "21___.trk"},
      {"leading dot", ".hidden", "21.hidden.trk", "21.hidden.trk"},
      {"control bytes", "\x01\x1b[31m\x7f", "21\x01\x1b[31m\x7f.trk", "21\x01\x1b[31m\x7f.trk"},
      {"tab", "a\tb", "21a\tb.trk", "21a\tb.trk"},
      {"carriage return", "x\ry", "21x\ry.trk", "21x\ry.trk"},
      {"no name at all", "", "21.trk", "21.trk"},
      // In UTF-8 the "_" that stands for "/" is the trail byte of 0x90 0x5F, 祟
      {"slash after a lead byte", "\x90/x", "21\x90_x.trk", "21\xE7\xA5\x9Ex.trk"},
      {"unnamed marker before a parent path", kUnnamedMarker + "/..", kUnnamedMarker + "_...trk",
       kUnnamedMarkerUtf8 + "_...trk"},
  };
  const SmallNetworkOutputs out = smallNetworkOutputs();
  for (bool utf8 : {false, true}) {
    ProgramStart start;
    if (utf8) start.arguments = {"--file-names=utf-8"};
    // 路線台帳（改）.txt in UTF-8
    const std::string ledgerName = utf8 ? kLedgerNameUtf8 : kLedgerName;
    for (const HostileName& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (utf8 ? ", UTF-8 names" : ", Shift-JIS names"));
      RailwayFile file = smallNetwork();
      file.routes[0].name = c.routeName;
      const std::string input = file.bytes();
      TempFolder outer;
      // The run folder lies inside a folder of the test's own, so a file written one level up can
      // be found by listing that outer folder.
      TempFolder run(outer.path());
      run.writeFile("input.txt", input);
      ProgramResult result = runOn(run, "input.txt", start);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(printable(result.stderrBytes), "");
      // The console shows the route name as it stands in the record; the replacement of bytes
      // applies to the file name alone.
      EXPECT_EQ(
          printable(result.stdoutBytes, 1000),
          printable(out.consoleBeforeTracks + newTrackFileRow(1, 1, c.routeName, c.routeName) +
                        newTrackFileRow(2, 2, kAkasakaLine, kAkasakaLine) + lineRows(2, 0),
                    1000));
      // The ledger row and the segments also keep the raw name, in the record's own bytes even
      // when the file names are UTF-8. Finding the track here under its expected name also covers
      // paths that climb further than the outer folder.
      expectSameEntries(
          folderEntries(run.path()),
          {{"input.txt", input},
           {ledgerName, ledgerRow(21000300, 3, c.routeName) + ledgerRow(22000100, 3, kAkasakaLine)},
           {"station.pot", out.stationPot},
           {utf8 ? c.utf8FileName : c.fileName,
            trackHeader(false) + trackSegment(c.routeName, 1, file.links[0].points) +
                trackSegment(c.routeName, 2, file.links[1].points)},
           {utf8 ? kAkasakaTrackUtf8 : kAkasakaTrack, out.akasakaTrack}});
      expectSameEntries(folderEntries(outer.path()),
                        {{run.path().filename().string(), "\x01<folder>"}});
    }
  }
}

// Two names that differ only where "/" became "_" give one file name: the second route to use
// it stops the run instead of writing into the first one's file.
TEST(HostileRouteNames, NamesMadeEqualByTheSlashRuleDoNotShareAFile) {
  RailwayFile file = smallNetwork();
  // Both codes start with 21, so the two names become 21a_b.trk. With different leading digits the
  // files would differ and nothing would collide.
  file.routes = {{21000300, 3, "a/b"}, {21000500, 3, "a_b"}};
  file.lines[1].routeCode = 21000500;
  const std::string input = file.bytes();
  TempFolder run;
  run.writeFile("input.txt", input);
  ProgramResult result = runOn(run, "input.txt");
  expectFailure(result, 10, 20, fullPath(run.path(), "21a_b.trk"));
  const SmallNetworkOutputs out = smallNetworkOutputs();
  // The ledger lists both routes because it is finished before the first track file. The shared
  // file must hold the two segments of "a/b" and nothing from the second route.
  expectSameEntries(
      folderEntries(run.path()),
      {{"input.txt", input},
       {kLedgerName, ledgerOf(file)},
       {"station.pot", out.stationPot},
       {"21a_b.trk", trackHeader(false) + trackSegment("a/b", 1, file.links[0].points) +
                         trackSegment("a/b", 2, file.links[1].points)}});
}

}  // namespace
}  // namespace railconv::e2e
