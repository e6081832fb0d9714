// The first reading of the railway data file over files held in memory: where each section
// starts and ends, the tables it leaves behind, the "LINK DATA:" row and the capacity stops.
#include "input/load_pass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/capacities.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/railway_text.h"
#include "textio/record_writer.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

using namespace input_test;

constexpr std::string_view kRouteKind1Name =
    "\x93\x8C\x8A\x43\x93\xB9\x96\x7B\x90\xFC";       // 東海道本線
constexpr std::string_view kJr = "\x82\x69\x82\x71";  // ＪＲ
// 東京 メトロ　銀座線, with an ASCII blank and a full-width space
constexpr std::string_view kGinzaField =
    "\x93\x8C\x8B\x9E \x83\x81\x83\x67\x83\x8D\x81\x40\x8B\xE2\x8D\xC0\x90\xFC";
// What is left of the field above after route cleaning: the blanks of both kinds are gone and the
// other bytes keep their order.
constexpr std::string_view kGinzaCleaned =
    "\x93\x8C\x8B\x9E\x83\x81\x83\x67\x83\x8D\x8B\xE2\x8D\xC0\x90\xFC";  // 東京メトロ銀座線

constexpr const char* kFileName = "rail.txt";

// `body` must hold the sections in file order, nodes, links, lines, stations and routes, with the
// rows that the header counts promise, unless the test is about a mismatch.
std::string railwayFile(const HeaderValues& header, const std::string& body) {
  return titleRow() + headerRow(header) + body;
}

std::string linkDataRow(int64_t linkCount) {
  return "LINK DATA:" + intColumns(linkCount, 5) + "\r\n";
}

// The load pass alone, over one file in memory; what it reports is kept as the console shows it.
class LoadRun {
 public:
  explicit LoadRun(std::string fileBytes) {
    files.files[kFileName] = std::move(fileBytes);
    // The input name is held as a fixed field of 80 columns, padded with blanks.
    run.inputFileName = textColumns(kFileName, 80);
  }

  // Runs the pass once and spreads the outcome over the members below. A failure is recorded and
  // not thrown, so a test must look at failureNumber before it relies on the tables.
  void load() {
    RunOutcome outcome = runToOutcome([&] { runLoadPass(run, observer); });
    if (outcome.failure) {
      failureNumber = outcome.failure->number();
      failureUnit = outcome.failure->unit();
      failurePath = outcome.failure->path();
    }
    stoppedAtCapacity = outcome.capacityLimit.has_value();
    exitStatus = outcome.exitStatus;
    // The row a console shows for the limit, after the rows reported before it.
    if (outcome.capacityLimit) {
      // The limit's row goes to the same string as the observer's row, so consoleBytes shows both
      // in the order in which they came about.
      RecordWriter rows(std::make_unique<StringSink>(consoleBytes), UnitId{});
      writeListRow(rows, outcome.capacityLimit->text, outcome.capacityLimit->value);
      rows.close();
    }
  }

  // Keeps a reference to the string it appends to. Two events would leave two rows, so comparing
  // the string also checks that the event came once.
  struct RowObserver : LoadObserver {
    std::string& rows;
    explicit RowObserver(std::string& target) : rows(target) {}
    void linksLoaded(int32_t linkCount) override { rows += linkDataRow(linkCount); }
  };

  // The order of these members counts: `observer` refers to consoleBytes and `run` is built on
  // `files`, so each comes after what it uses and is destroyed before it.
  MemoryFileSystem files;
  std::string consoleBytes;  // a "LINK DATA:" row for the event
  RowObserver observer{consoleBytes};
  RunContext run{files};

  // Zero stands for a run without a failure, since load() sets these three members only when there
  // is one.
  int failureNumber = 0;
  int failureUnit = 0;
  std::string failurePath;
  bool stoppedAtCapacity = false;
  int exitStatus = 0;
};

// --- Where the link section ends and the next section begins ------------------------------

// Rows of the line section: any of them read as a link, station or route record would be
// failure 64, so a reader that ends the link section a row early or late is caught.
const std::string kLineSection =
    row("LN line row one, never read field by field") + row("LN line row two 1.5 x");

// linkRows goes into the header. pointCounts serves twice: it says which link records are written
// to the file and which ones must be read back.
struct ExtentCase {
  const char* name;
  int32_t linkRows;
  std::vector<int32_t> pointCounts;  // exactly the link records that the section holds
};

// The expected records follow from counting 2 + (n - 1) / 5 rows for a link of n points, the
// division cut towards zero, until linkRows is reached. So 7 points count 3 rows, 0 points 2, -4
// points 1, -9 points none and -14 points -1. In the case with -14 the count goes -1, 1, 3, 5 and
// stops after four links. Where it never gets there, as with two links of -9, the number of
// records stops at linkRows instead.
const ExtentCase kExtentCases[] = {
    {"no link section", 0, {}},
    {"a negative link row count", -3, {}},
    {"one row: a link of 7 points is still read whole", 1, {7}},
    {"one row: a link of no points reads its header and one row", 1, {0}},
    {"two rows: a link of 7 points runs past them", 2, {7}},
    {"three rows: a link of 7 points fills them", 3, {7}},
    {"four rows: the second link runs past them", 4, {7, 0}},
    {"5 points add 2 rows", 2, {5}},
    {"5 then 6 points add 2 and 3 rows", 5, {5, 6}},
    {"6 points then 1 point: 3 + 2 rows", 4, {6, 1}},
    {"-1 and -3 add 2 each", 4, {-1, -3}},
    {"-4 and -8 add 1 each, then 0 adds 2", 4, {-4, -8, 0}},
    {"-9 adds nothing: the link row count bounds the records", 2, {-9, -9}},
    {"-14 takes the count back down", 5, {-14, 0, 0, 0}},
    {"a link of 500 points covers 101 rows", 101, {500}},
    {"two links of one point fill three rows and run past", 3, {1, 1}},
};

TEST(LoadPassLinkSection, ReadsRecordsUntilTheRowCountIsReached) {
  for (const ExtentCase& c : kExtentCases) {
    SCOPED_TRACE(c.name);
    std::string links;
    for (size_t i = 0; i < c.pointCounts.size(); ++i) {
      // The keys differ from link to link and between the two halves, 1 and 101, then 2 and 102,
      // so a skipped record or swapped keys would show.
      int64_t key = static_cast<int64_t>(i) + 1;
      links += linkRecord(key, 100 + key, c.pointCounts[i]);
    }
    // The node section is skipped whatever its rows hold.
    std::string nodes = row("any text at all, 1.5\tand a tab") + row("");
    // The single station and the single route behind the line section act as markers: their codes
    // come out right only if the sections before them ended on the right row.
    LoadRun load(railwayFile(
        {.nodeRows = 2, .linkRows = c.linkRows, .lineRows = 2, .stationCount = 1, .routeCount = 1},
        nodes + links + kLineSection + stationRow(4242, "S") + routeRow(7373, 3, "R")));
    load.load();
    // Fatal checks, because the loops below index the tables by the counts expected here.
    ASSERT_EQ(load.failureNumber, 0);
    ASSERT_FALSE(load.stoppedAtCapacity);

    const LinkTable& table = load.run.links;
    ASSERT_EQ(table.linkCount(), static_cast<int32_t>(c.pointCounts.size()));
    for (int32_t i = 1; i <= table.linkCount(); ++i) {
      SCOPED_TRACE(testing::Message() << "link " << i);
      // A negative count is kept in the header as read, although the link then has no points.
      int32_t pointCount = c.pointCounts[static_cast<size_t>(i - 1)];
      EXPECT_EQ(table.link(i).keyA, i);
      EXPECT_EQ(table.link(i).keyB, 100 + i);
      EXPECT_EQ(table.link(i).pointCount, pointCount);
      // linkRecord starts its points at 1000 times the first key, which equals i here.
      std::vector<Point> expected =
          pointCount > 0 ? somePoints(pointCount, i * 1000) : std::vector<Point>{};
      std::span<const Point> points = table.points(i);
      ASSERT_EQ(points.size(), expected.size());
      for (size_t m = 0; m < points.size(); ++m) {
        EXPECT_EQ(points[m].lon, expected[m].lon) << "point " << m + 1;
        EXPECT_EQ(points[m].lat, expected[m].lat) << "point " << m + 1;
      }
    }
    ASSERT_EQ(load.run.stations.count(), 1);
    EXPECT_EQ(load.run.stations.entry(1).code, 4242);
    ASSERT_EQ(load.run.routes.count(), 1);
    EXPECT_EQ(load.run.routes.entry(1).code, 7373);
    EXPECT_EQ(load.consoleBytes, linkDataRow(table.linkCount()));
  }
}

TEST(LoadPassLinkSection, EndOfFileInsideALinkRecordIsFailure24) {
  // A link of 7 points needs a header row and two point rows. The file ends after the first five
  // points, so the second point row is missing.
  LoadRun load(railwayFile({.linkRows = 3}, linkHeaderRow(1, 2, 7) + pointRows(somePoints(5, 1))));
  load.load();
  EXPECT_EQ(load.failureNumber, kEndOfFile);
  EXPECT_EQ(load.failureUnit, kRailwayDataUnit);
  // The event belongs to a completed link section, so a failure inside the section leaves the
  // console empty.
  EXPECT_EQ(load.consoleBytes, "");
}

TEST(LoadPassLinkSection, DuplicateKeysAreKeptAndTheFirstIsFound) {
  // The records count 2, 2, 3 and 2 rows. After the third the total is 7, still below 8, so the
  // fourth is read as well.
  LoadRun load(railwayFile({.linkRows = 8}, linkRecord(1, 2, 3) + linkRecord(3, 4, 1) +
                                                linkRecord(1, 2, 6) + linkRecord(3, 4, 0)));
  load.load();
  ASSERT_EQ(load.failureNumber, 0);
  const LinkTable& table = load.run.links;
  ASSERT_EQ(table.linkCount(), 4);
  EXPECT_EQ(table.findFirst(1, 2), 1);
  EXPECT_EQ(table.findFirst(3, 4), 2);
  // The two keys are ordered: 2, 1 is not another way to write 1, 2.
  EXPECT_EQ(table.findFirst(2, 1), std::nullopt);
  // Links with equal keys keep their own points: index 1 has its 3 and index 3 its 6, although a
  // lookup by key leads to index 1.
  EXPECT_EQ(table.points(1).size(), 3u);
  EXPECT_EQ(table.points(3).size(), 6u);
  EXPECT_EQ(table.points(4).size(), 0u);
  EXPECT_EQ(load.consoleBytes, linkDataRow(4));
}

TEST(LoadPassLinkSection, TheLinkDataRowIsTheCountInFiveColumns) {
  struct Case {
    int32_t links;
    std::string row;
  };
  const Case cases[] = {
      {0, "LINK DATA:    0\r\n"}, {1, "LINK DATA:    1\r\n"}, {123, "LINK DATA:  123\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links);
    std::string links;
    for (int32_t i = 1; i <= c.links; ++i) links += linkRecord(i, i, 1);
    // A link of one point takes a header row and one point row, hence two rows for each link.
    LoadRun load(railwayFile({.linkRows = 2 * c.links}, links));
    load.load();
    ASSERT_EQ(load.failureNumber, 0);
    EXPECT_EQ(load.run.links.linkCount(), c.links);
    EXPECT_EQ(load.consoleBytes, c.row);
  }
}

// --- The station and route sections -------------------------------------------------------

TEST(LoadPassLedgers, StationsAreStoredAsReadAndRoutesCleaned) {
  // 東京　駅 with a leading blank and a full-width space: station names keep both.
  std::string stationName = " \x93\x8C\x8B\x9E\x81\x40\x89\x77";
  // Kinds 1 and 2 show the prefix being added and kind 3 a route without it. The code 9999999999
  // does not fit in 32 bits.
  LoadRun load(railwayFile(
      {.stationCount = 2, .routeCount = 3},
      stationRow(1001, stationName) + stationRow(-7, "") + routeRow(11000100, 1, kRouteKind1Name) +
          routeRow(11000200, 3, kGinzaField) + routeRow(9999999999, 2, std::string(58, 'x'))));
  load.load();
  ASSERT_EQ(load.failureNumber, 0);
  const StationLedger& stations = load.run.stations;
  ASSERT_EQ(stations.count(), 2);
  EXPECT_EQ(stations.entry(1).code, 1001);
  // A station name keeps its leading blank and its full-width space and is merely padded to 60
  // columns. An empty name becomes 60 blanks.
  EXPECT_EQ(view(stations.entry(1).name), textColumns(stationName, 60));
  EXPECT_EQ(stations.entry(2).code, -7);
  EXPECT_EQ(view(stations.entry(2).name), std::string(60, ' '));

  const RouteLedger& routes = load.run.routes;
  ASSERT_EQ(routes.count(), 3);
  EXPECT_EQ(routes.entry(1).code, 11000100);
  EXPECT_EQ(routes.entry(1).kind, 1);
  EXPECT_EQ(view(routes.entry(1).name),
            textColumns(std::string(kJr) + std::string(kRouteKind1Name), 60));
  EXPECT_EQ(routes.entry(2).kind, 3);
  EXPECT_EQ(view(routes.entry(2).name), textColumns(kGinzaCleaned, 60));
  EXPECT_EQ(routes.entry(3).code, 9999999999);
  // The prefix takes 4 bytes and pushes the last four of the 58 letters out: 4 + 54 = 58 bytes,
  // then two blanks up to the field's 60.
  EXPECT_EQ(view(routes.entry(3).name), textColumns(std::string(kJr) + std::string(54, 'x'), 60));
}

TEST(LoadPassLedgers, AShortRouteSectionEndsSilentlyWithTheRecordsRead) {
  // routeCount is what the header claims and routeRows what the file holds; expectedRoutes follows
  // the rows when they run out first.
  struct Case {
    const char* name;
    int32_t routeCount;
    std::string routeRows;
    int32_t expectedRoutes;
  };
  // The row without a line end is typed out by hand, as routeRow would end it properly. It still
  // counts as a whole record and its name is cleaned like the others.
  const Case cases[] = {
      {"two of five", 5, routeRow(11, 1, kRouteKind1Name) + routeRow(12, 3, kGinzaField), 2},
      {"the last row without a line end", 4,
       routeRow(11, 1, kRouteKind1Name) + "RT         12  0 3" + std::string(kGinzaField), 2},
      {"none of three", 3, "", 0},
      {"all of them", 2, routeRow(11, 1, kRouteKind1Name) + routeRow(12, 3, kGinzaField), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadRun load(railwayFile({.stationCount = 1, .routeCount = c.routeCount},
                             stationRow(1, "S") + c.routeRows));
    load.load();
    ASSERT_EQ(load.failureNumber, 0);
    EXPECT_FALSE(load.stoppedAtCapacity);
    EXPECT_EQ(load.consoleBytes, linkDataRow(0));         // no message about the short section
    EXPECT_EQ(load.run.header.routeCount, c.routeCount);  // the header stays as read
    ASSERT_EQ(load.run.routes.count(), c.expectedRoutes);
    // The cases that expect two routes hold the same two records; the remaining case has no entry
    // to look at.
    if (c.expectedRoutes == 2) {
      EXPECT_EQ(view(load.run.routes.entry(1).name),
                textColumns(std::string(kJr) + std::string(kRouteKind1Name), 60));
      EXPECT_EQ(load.run.routes.entry(2).code, 12);
      EXPECT_EQ(view(load.run.routes.entry(2).name), textColumns(kGinzaCleaned, 60));
    }
  }
}

TEST(LoadPassLedgers, AShortStationSectionIsFailure24) {
  // One link of 2 points fills the 2 link rows, so the file breaks off in the station section,
  // after two of three records. Unlike the route section, this one may not end early.
  LoadRun load(railwayFile({.linkRows = 2, .stationCount = 3, .routeCount = 1},
                           linkRecord(1, 1, 2) + stationRow(1, "A") + stationRow(2, "B")));
  load.load();
  EXPECT_EQ(load.failureNumber, kEndOfFile);
  EXPECT_EQ(load.failureUnit, kRailwayDataUnit);
  // The failure names the file by its full path, although the run was given a bare name.
  EXPECT_EQ(load.failurePath, fullPathInCurrentFolder(kFileName));
  EXPECT_EQ(load.consoleBytes, linkDataRow(1));  // the link section was complete
}

TEST(LoadPassLedgers, NegativeStationAndRouteCountsReadAsZero) {
  // The expected numbers apply both to the counts kept in the header and to the entries in the
  // ledgers.
  struct Case {
    const char* name;
    int32_t stationCount;
    int32_t routeCount;
    int32_t expectedStations;
    int32_t expectedRoutes;
  };
  // Both sections are followed by rows that would be read if a count were taken as given;
  // the station row also reads as a route record (kind 3, name "A").
  const std::string body = stationRow(5, " 3A") + routeRow(6, 3, "B") + routeRow(7, 3, "C");
  // With station count -1 and two routes, the station row is taken as the first route and the row
  // of code 6 as the second; the third row stays unread. The lowest 32-bit number is written as a
  // difference because 2147483648 does not fit in an int.
  const Case cases[] = {
      {"negative station count: the routes begin at once", -1, 2, 0, 2},
      {"negative route count: no route is read", 1, -5, 1, 0},
      {"both negative", -2147483647 - 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadRun load(railwayFile({.stationCount = c.stationCount, .routeCount = c.routeCount}, body));
    load.load();
    ASSERT_EQ(load.failureNumber, 0);
    // A negative count is replaced by zero in the header itself. A count that is merely too large
    // for the file stays there as read.
    EXPECT_EQ(load.run.header.stationCount, c.expectedStations);
    EXPECT_EQ(load.run.header.routeCount, c.expectedRoutes);
    EXPECT_EQ(load.run.stations.count(), c.expectedStations);
    EXPECT_EQ(load.run.routes.count(), c.expectedRoutes);
  }
  // With no station section, the first route is the row right after the line section.
  LoadRun load(railwayFile({.stationCount = -1, .routeCount = 2}, body));
  load.load();
  ASSERT_EQ(load.run.routes.count(), 2);
  // Code 5 comes from the station row, so no row was skipped in place of the absent station
  // section.
  EXPECT_EQ(load.run.routes.entry(1).code, 5);
  EXPECT_EQ(load.run.routes.entry(2).code, 6);
}

// --- Capacity stops -------------------------------------------------------------------------

// `count` links of no points, each a header row and an empty point row.
std::string emptyLinks(int32_t count) {
  std::string links;
  links.reserve(static_cast<size_t>(count) * 60);
  // Splitting i over the two keys gives each link a pair of its own: link 73809 gets 809 and 73.
  for (int32_t i = 1; i <= count; ++i) links += linkHeaderRow(i % 1000, i / 1000, 0) + row("");
  return links;
}

std::string manyStations(int32_t count) {
  std::string rows;
  rows.reserve(static_cast<size_t>(count) * 80);
  for (int32_t j = 1; j <= count; ++j) rows += stationRow(j, "S");
  return rows;
}

std::string manyRoutes(int32_t count) {
  std::string rows;
  rows.reserve(static_cast<size_t>(count) * 80);
  // Kind 3 gets no prefix, so the name stays a single letter.
  for (int32_t k = 1; k <= count; ++k) rows += routeRow(k, 3, "R");
  return rows;
}

// A link header row whose ignored 10-column field holds no integer.
std::string badLinkHeaderRow(int64_t pointCount) {
  std::string text = linkHeaderText(9, 9, pointCount);
  // The replacement is 10 characters long like the field, so the columns behind it, the point
  // count among them, do not move.
  text.replace(35, 10, "      12.5");
  return row(text);
}

TEST(LoadPassCapacity, TablesFilledToTheirLimitsAreLoaded) {
  // Each empty link counts two rows, so the section ends just as the table is full.
  LoadRun links(railwayFile({.linkRows = 2 * kLinkTableCapacity.limit},
                            emptyLinks(kLinkTableCapacity.limit)));
  links.load();
  ASSERT_EQ(links.failureNumber, 0);
  EXPECT_FALSE(links.stoppedAtCapacity);
  EXPECT_EQ(links.run.links.linkCount(), kLinkTableCapacity.limit);
  // A count of five digits fills its columns, so no blank is left after the colon.
  EXPECT_EQ(links.consoleBytes, "LINK DATA:73809\r\n");

  LoadRun points(railwayFile({.linkRows = 101}, linkRecord(3, 4, kPointsOfOneLinkCapacity.limit)));
  // 500 points at five to a row make 100 rows, and the header row makes it 101.
  points.load();
  ASSERT_EQ(points.failureNumber, 0);
  EXPECT_FALSE(points.stoppedAtCapacity);
  ASSERT_EQ(points.run.links.points(1).size(), static_cast<size_t>(kPointsOfOneLinkCapacity.limit));
  // The points start at 1000 times the first key and go up by 10 each, so the 500th has longitude
  // 3000 + 4990 = 7990. This shows that the last point was stored in its place.
  EXPECT_EQ(points.run.links.points(1).back().lon,
            3000 + 10 * (kPointsOfOneLinkCapacity.limit - 1));

  LoadRun stations(railwayFile({.stationCount = kStationLedgerCapacity.limit},
                               manyStations(kStationLedgerCapacity.limit)));
  stations.load();
  ASSERT_EQ(stations.failureNumber, 0);
  EXPECT_FALSE(stations.stoppedAtCapacity);
  EXPECT_EQ(stations.run.stations.count(), kStationLedgerCapacity.limit);
  EXPECT_EQ(stations.run.stations.entry(kStationLedgerCapacity.limit).code,
            kStationLedgerCapacity.limit);

  LoadRun routes(railwayFile({.routeCount = kRouteLedgerCapacity.limit},
                             manyRoutes(kRouteLedgerCapacity.limit)));
  routes.load();
  ASSERT_EQ(routes.failureNumber, 0);
  EXPECT_FALSE(routes.stoppedAtCapacity);
  EXPECT_EQ(routes.run.routes.count(), kRouteLedgerCapacity.limit);

  // A route count above the limit with the file ending at the limit is a short section.
  LoadRun shortRoutes(railwayFile({.routeCount = kRouteLedgerCapacity.limit + 5},
                                  manyRoutes(kRouteLedgerCapacity.limit)));
  shortRoutes.load();
  ASSERT_EQ(shortRoutes.failureNumber, 0);
  // The five routes missing from the file do not count against the limit, since it takes a record
  // that is really there to exceed it.
  EXPECT_FALSE(shortRoutes.stoppedAtCapacity);
  EXPECT_EQ(shortRoutes.run.routes.count(), kRouteLedgerCapacity.limit);
}

// A case ends in a capacity stop, which has a row of its own, or in a conversion error, which adds
// none; exitStatus tells which of the two is due.
struct StopCase {
  const char* name;
  std::string file;
  std::string consoleRows;  // the link count row if reported, then the limit's row
  int exitStatus;
};

std::vector<StopCase> stopCases() {
  // Leaves room for one link more than the table holds. With fewer rows the section would end at
  // the full table, and link 73810 would never be read.
  const HeaderValues manyLinkRows{.linkRows = 2 * (kLinkTableCapacity.limit + 1)};
  std::vector<StopCase> cases;
  // The file ends right after the offending header row: reading any point row of it would
  // be failure 24.
  cases.push_back({"501 points", railwayFile({.linkRows = 10}, linkHeaderRow(1, 2, 501)),
                   " npk over NNPK         501\r\n", kCapacityStopStatus});
  // The limit on points holds for each link by itself: the 3 points of the first link play no
  // part, and the row shows 501 and not 504.
  cases.push_back({"501 points on the second link",
                   railwayFile({.linkRows = 10}, linkRecord(1, 2, 3) + linkHeaderRow(1, 2, 501)),
                   " npk over NNPK         501\r\n", kCapacityStopStatus});
  // The value stands right-aligned in 12 columns, so a longer number takes up blanks and the row
  // keeps its length.
  cases.push_back({"a six-digit point count",
                   railwayFile({.linkRows = 10}, linkHeaderRow(1, 2, 999999)),
                   " npk over NNPK      999999\r\n", kCapacityStopStatus});
  // The whole row is converted before the point count is checked, so the bad field decides the
  // outcome and no limit row appears.
  cases.push_back({"501 points and a bad field on the same row",
                   railwayFile({.linkRows = 10}, badLinkHeaderRow(501)), "", kConversionError});
  cases.push_back(
      {"link 73810",
       railwayFile(manyLinkRows, emptyLinks(kLinkTableCapacity.limit) + linkHeaderRow(9, 9, 0)),
       " nlk over NNLK       73810\r\n", kCapacityStopStatus});
  // Both limits are broken at once. The number of links is checked before the points of the link,
  // so the row names 73810 and not 501.
  cases.push_back(
      {"link 73810 with 501 points: the link limit comes first",
       railwayFile(manyLinkRows, emptyLinks(kLinkTableCapacity.limit) + linkHeaderRow(9, 9, 501)),
       " nlk over NNLK       73810\r\n", kCapacityStopStatus});
  // Even with the table full, the header row is converted first, so the bad field wins over the
  // link limit too.
  cases.push_back(
      {"link 73810 with a bad field",
       railwayFile(manyLinkRows, emptyLinks(kLinkTableCapacity.limit) + badLinkHeaderRow(0)), "",
       kConversionError});
  // The link section is complete by now, so its row with count 0 comes before the row for the
  // station limit.
  cases.push_back({"station 35746",
                   railwayFile({.stationCount = kStationLedgerCapacity.limit + 1},
                               manyStations(kStationLedgerCapacity.limit + 1)),
                   linkDataRow(0) + " nst over NNST       35746\r\n", kCapacityStopStatus});
  // The record one past the limit is still converted before the limit is checked; its code 1.5 is
  // no integer.
  cases.push_back(
      {"station 35746 with a bad code",
       railwayFile({.stationCount = kStationLedgerCapacity.limit + 1},
                   manyStations(kStationLedgerCapacity.limit) + row("ST        1.5  0S")),
       linkDataRow(0), kConversionError});
  cases.push_back({"route 7721",
                   railwayFile({.routeCount = kRouteLedgerCapacity.limit + 1},
                               manyRoutes(kRouteLedgerCapacity.limit + 1)),
                   linkDataRow(0) + " nrt over NNRT        7721\r\n", kCapacityStopStatus});
  // The header's 100000 is not refused in itself. The run stops at the first record that does not
  // fit, so the row shows 7721 and not the announced count.
  cases.push_back({"route 7721 of a larger route count",
                   railwayFile({.routeCount = 100000}, manyRoutes(kRouteLedgerCapacity.limit + 3)),
                   linkDataRow(0) + " nrt over NNRT        7721\r\n", kCapacityStopStatus});
  // The kind is converted with the rest of the route record, ahead of the limit, as for links and
  // stations.
  cases.push_back({"route 7721 with a bad kind",
                   railwayFile({.routeCount = kRouteLedgerCapacity.limit + 1},
                               manyRoutes(kRouteLedgerCapacity.limit) + row("RT          1  0 x")),
                   linkDataRow(0), kConversionError});
  return cases;
}

TEST(LoadPassCapacity, OnePastALimitStopsTheRunWithItsRow) {
  for (const StopCase& c : stopCases()) {
    SCOPED_TRACE(c.name);
    LoadRun load(c.file);
    load.load();
    EXPECT_EQ(load.exitStatus, c.exitStatus);
    // The exact comparison also rules out an extra row: a stop within the link section must not
    // report a link count first.
    EXPECT_EQ(load.consoleBytes, c.consoleRows);
    // The one file is the input that LoadRun put there.
    EXPECT_EQ(load.files.files.size(), 1u) << "no output file is written";
  }
}

}  // namespace
}  // namespace railconv
