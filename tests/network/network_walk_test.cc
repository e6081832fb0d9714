/*
 * Runs the load pass and then the walk over small railway data files held in memory, and checks
 * what the walk hands to its sinks. RecordingSink turns the calls it gets into lines of text,
 * Walked holds the state of one run, and walk() stores the bytes, runs both passes and keeps the
 * outcome. The load pass has to come first, because the station and route rows stand after the
 * node and line rows that refer to them. The tests then compare the recorded events, the exit
 * status and the route ledger.
 */
#include "network/network_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "input/capacities.h"
#include "input/load_pass.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/railway_text.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

using namespace input_test;

// Names are spelled as Shift-JIS bytes, two for each character, so the tests do not depend on the
// encoding of this source file.
const std::string kAozora = "\x90\xC2\x8B\xF3\x90\xFC";     // 青空線
const std::string kAozoraEki = "\x90\xC2\x8B\xF3\x89\x77";  // 青空駅

// Every event as one line of text.
class RecordingSink : public WalkSink {
 public:
  void walkBegins(const RunContext&, Datum datum) override {
    events.push_back(datum == Datum::wgs84 ? "begin wgs84" : "begin tokyo");
  }
  void stationsBegin() override { events.push_back("stations"); }
  // The number after # is the station's place in the ledger, counted from 1. "station 77 #2 new"
  // says that code 77 got entry 2 during the walk, while "ledger" marks a code that had its entry
  // before.
  void station(const StationNode& node) override {
    events.push_back("station " + std::to_string(node.node.stationCode) + " #" +
                     std::to_string(node.stationIndex) + (node.inLedger ? " ledger " : " new ") +
                     std::string(node.label));
  }
  void stationsEnd(const StationCounts& counts) override {
    events.push_back("stations end " + std::to_string(counts.stationCount) + " " +
                     std::to_string(counts.unnamedCount));
  }
  void linesBegin() override { events.push_back("lines"); }
  void trackFileCreated(const TrackFile& file) override {
    events.push_back("file " + std::to_string(file.routes.fileRoute) + " " +
                     std::string(file.name) + (file.inLedger ? "" : " new"));
  }
  // "2->1" reads: the line's own route is ledger entry 2, and its segments go to the track file of
  // entry 1.
  void lineBegins(const LineHeader& line, const RouteChoice& routes) override {
    events.push_back("line " + std::to_string(line.routeCode) + " " +
                     std::to_string(routes.lineRoute) + "->" + std::to_string(routes.fileRoute));
  }
  void segment(const RouteChoice&, int32_t number, std::span<const Point> points,
               bool matched) override {
    events.push_back("segment " + std::to_string(number) + " " + std::to_string(points.size()) +
                     (matched ? "" : " unmatched"));
  }
  void linesEnd(const LineCounts& counts) override {
    events.push_back("lines end " + std::to_string(counts.lineRecordCount) + " " +
                     std::to_string(counts.unnamedCount));
  }
  void finishBeforeStop() override { events.push_back("finish"); }

  std::vector<std::string> events;
};

struct Walked {
  // files has to stay above run: members are built in order of declaration, and run is built from
  // files.
  MemoryFileSystem files;
  RunContext run{files};
  RecordingSink sink;
  RunOutcome outcome;
};

void walk(Walked& w, const std::string& fileName, const std::string& bytes,
          std::optional<Datum> stated = std::nullopt) {
  w.files.files[fileName] = bytes;
  w.run.inputFileName = textColumns(fileName, 80);
  // A stop or failure thrown inside the lambda becomes an exit status with its details, so a test
  // can still look at the events recorded up to that point.
  w.outcome = runToOutcome([&] {
    LoadObserver quiet;
    runLoadPass(w.run, quiet);
    WalkSink* sinks[] = {&w.sink};
    walkNetwork(w.run, datumOfRailwayDataFile(w.run.inputFileName, stated), sinks);
  });
}

// Two stations (one unnamed, seen twice), a base route and its branch, a line flag 0, an
// unknown route code and a reference that matches no link.
std::string smallNetwork() {
  // The counts in the header row below must agree with these rows. Each of the two link records
  // takes two rows (4), and each of the four lines takes a header row and one row of references
  // (8). The node row with code 0 is no station and gives no event.
  std::string body =
      nodeRow(5031616, 1284524, 1, 1001) + nodeRow(5031700, 1284600, 0, 0) +
      nodeRow(5031820, 1284650, 1, 77) + nodeRow(5031900, 1284700, 1, 77) +
      linkRecord(1001, 2001, 3) + linkRecord(1002, 2002, 2) + lineHeaderRow(1, 21000301, 2) +
      row("  1002  2002  9999  9999") + lineHeaderRow(0, 21000300, 1) + row("  1001  2001") +
      lineHeaderRow(1, 21000300, 1) + row("  1001  2001") + lineHeaderRow(1, 33000100, 1) +
      row("  1001  2001") + stationRow(1001, kAozoraEki) + routeRow(21000300, 3, kAozora) +
      routeRow(21000301, 3, kAozora + "\x8E\x78\x90\xFC");  // 支線
  return titleRow() +
         headerRow(
             {.nodeRows = 4, .linkRows = 4, .lineRows = 8, .stationCount = 1, .routeCount = 2}) +
         body;
}

// Code 77 is handed over twice but counted once, so three station events end in "2 1". The branch
// 21000301 comes first and so creates the file of its base, entry 1. Its segments are 1 and 2, the
// second being the reference 9999 that matches no link, and the base's own line goes on with 3 in
// the same file. The line with flag 0 gives no event, yet is among the 4 line records counted at
// the end.
TEST(NetworkWalk, HandsEveryStationAndSegmentToTheSinkInFileOrderAndWritesNoFile) {
  Walked w;
  walk(w, "rail2K.txt", smallNetwork());
  EXPECT_EQ(w.outcome.exitStatus, 0);
  const std::string unnamed = "0000000077\x96\xB3\x96\xBC\x89\x77";  // 無名駅
  const std::vector<std::string> expected = {
      "begin wgs84",
      "stations",
      "station 1001 #1 ledger " + kAozoraEki,
      "station 77 #2 new " + unnamed,
      "station 77 #2 new " + unnamed,
      "stations end 2 1",
      "lines",
      "file 1 21" + kAozora + ".trk",
      "line 21000301 2->1",
      "segment 1 2",
      "segment 2 0 unmatched",
      "line 21000300 1->1",
      "segment 3 3",
      "file 3 33000100\x96\xB3\x96\xBC\x98\x48\x90\xFC.trk new",  // 無名路線
      "line 33000100 3->3",
      "segment 1 3",
      "lines end 4 1",
  };
  EXPECT_EQ(w.sink.events, expected);
  EXPECT_EQ(w.files.files.size(), 1u) << "the walk opens nothing but the railway data file";
  // Two routes come from the route rows; the third is 33000100, appended by the walk.
  EXPECT_EQ(w.run.routes.count(), 3);
}

// The datum is decided before the walk, and the sinks are told that one: a stated datum wins
// over the name's mark.
TEST(NetworkWalk, TellsTheSinksTheDatumStatedElseTheOneTheNameMarks) {
  struct Case {
    const char* fileName;
    std::optional<Datum> stated;
    const char* told;
  };
  const Case cases[] = {
      {"rail.txt", std::nullopt, "begin tokyo"},        {"rail2K.txt", std::nullopt, "begin wgs84"},
      {"data2K/rail.txt", std::nullopt, "begin wgs84"},  // a folder's name marks it too
      {"rail2k.txt", std::nullopt, "begin tokyo"},       // the exact case only
      {"rail2K.txt", Datum::tokyo, "begin tokyo"},      {"rail.txt", Datum::wgs84, "begin wgs84"},
  };
  for (const Case& c : cases) {
    Walked w;
    walk(w, c.fileName, smallNetwork(), c.stated);
    EXPECT_EQ(w.outcome.exitStatus, 0) << c.fileName;
    // An ASSERT, because front() of an empty vector is undefined behaviour.
    ASSERT_FALSE(w.sink.events.empty()) << c.fileName;
    EXPECT_EQ(w.sink.events.front(), c.told) << c.fileName;
  }
}

// The header row asks for one reference more than a line may have, but only one reference follows.
// The stop therefore has to come from the stated number, before the missing references are read;
// otherwise the run would end with another status.
TEST(NetworkWalk, ACapacityStopTellsTheSinksToFinishBeforeItLeaves) {
  Walked w;
  std::string file = titleRow() + headerRow({.lineRows = 2}) +
                     lineHeaderRow(1, 5, kReferencesOfOneLineCapacity.limit + 1) +
                     row("  1001  2001");
  walk(w, "rail.txt", file);
  EXPECT_EQ(w.outcome.exitStatus, kCapacityStopStatus);
  ASSERT_TRUE(w.outcome.capacityLimit.has_value());
  EXPECT_EQ(w.outcome.capacityLimit->text, "npe over NNPE");
  EXPECT_EQ(w.outcome.capacityLimit->value, kReferencesOfOneLineCapacity.limit + 1);
  ASSERT_FALSE(w.sink.events.empty());
  EXPECT_EQ(w.sink.events.back(), "finish");
}

// The first node row is good and gives a station event; the second cannot be read. No "finish" may
// follow, which sets a failure of this kind apart from a capacity stop.
TEST(NetworkWalk, AFailureLeavesWithoutFinishing) {
  Walked w;
  // The load pass passes over node rows; the walk reads them.
  std::string file =
      titleRow() + headerRow({.nodeRows = 2}) + nodeRow(1, 2, 1, 5) + row("ND      x");
  walk(w, "rail.txt", file);
  EXPECT_EQ(w.outcome.exitStatus, kConversionError);
  ASSERT_TRUE(w.outcome.failure.has_value());
  EXPECT_EQ(w.outcome.failure->unit(), kRailwayDataUnit);
  ASSERT_FALSE(w.sink.events.empty());
  // The blank in the eighth place matters: "stations" and "stations end" have an s there, so only
  // the event of a single station passes.
  EXPECT_EQ(w.sink.events.back().substr(0, 8), "station ");
}

}  // namespace
}  // namespace railconv

namespace railconv {
namespace {

using namespace input_test;

// Two base routes with the same code prefix and name: both would make one track file.
std::string repeatedTrackFileName() {
  // 21000300 and 21000400 both end in 00, so neither is a branch, and they keep separate ledger
  // entries 1 and 2. Both names come out as "21" followed by the same route name.
  return titleRow() +
         headerRow({.linkRows = 2, .lineRows = 4, .stationCount = 0, .routeCount = 2}) +
         linkRecord(1001, 2001, 2) + lineHeaderRow(1, 21000300, 1) + row("  1001  2001") +
         lineHeaderRow(1, 21000400, 1) + row("  1001  2001") + routeRow(21000300, 3, kAozora) +
         routeRow(21000400, 3, kAozora);
}

// The repeat is noticed from the names alone, as this sink creates no files. The event of the
// first file stands once, and "finish" comes last, although the run ends in a failure.
TEST(NetworkWalk, ATrackFileNameMadeTwiceIsFailure10AfterTheSinksFinish) {
  Walked w;
  walk(w, "rail.txt", repeatedTrackFileName());
  EXPECT_EQ(w.outcome.exitStatus, kCannotOverwrite);
  ASSERT_TRUE(w.outcome.failure.has_value());
  EXPECT_EQ(w.outcome.failure->unit(), kPointFileUnit);
  EXPECT_EQ(w.outcome.failure->path(), w.files.pathForMessages("21" + kAozora + ".trk"));
  ASSERT_GE(w.sink.events.size(), 2u);
  EXPECT_EQ(w.sink.events.back(), "finish") << "the second file is never created";
  EXPECT_EQ(std::count(w.sink.events.begin(), w.sink.events.end(), "file 1 21" + kAozora + ".trk"),
            1);
}

// The steps of walk() are written out here because it has no parameter for WalkRules. With the
// stop switched off, both routes report their file under the one name, hence two "file " events
// and exit status 0.
TEST(NetworkWalk, ACheckOfTheDataGoesOnPastARepeatedName) {
  Walked w;
  w.files.files["rail.txt"] = repeatedTrackFileName();
  w.run.inputFileName = textColumns("rail.txt", 80);
  w.outcome = runToOutcome([&] {
    LoadObserver quiet;
    runLoadPass(w.run, quiet);
    WalkSink* sinks[] = {&w.sink};
    walkNetwork(w.run, Datum::tokyo, sinks, WalkRules{.stopAtRepeatedTrackFile = false});
  });
  EXPECT_EQ(w.outcome.exitStatus, 0);
  EXPECT_EQ(std::count_if(w.sink.events.begin(), w.sink.events.end(),
                          [](const std::string& e) { return e.starts_with("file "); }),
            2);
}

}  // namespace
}  // namespace railconv
