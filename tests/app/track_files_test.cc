/*
 * Checks the .trk files that conversions make from line records, mostly by whole runs in memory
 * and partly by direct calls of the naming functions. A line's code is looked up in the route
 * ledger and leads to a track file, its own or that of its base route. The first use of a file
 * creates it with a header and adds a console row; each link reference then appends a numbered
 * segment with the link's points. Ledger entries and files last for the whole run, so the order of
 * line records decides indices, segment numbers and which file is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/railconv/run_sequence.h"
#include "input/capacities.h"
#include "network/route_resolution.h"
#include "network/track_file_name.h"
#include "output/route_ledger_file.h"
#include "tests/app/railway_rows.h"
#include "textio/run_failure.h"
#include "textio/text_file.h"

namespace railconv {
namespace {

using testdata::consoleRows;
using testdata::fileRows;
using testdata::intColumns;
using testdata::RailwayData;
using testdata::Ref;
using testdata::repeated;
using testdata::runOn;
using testdata::textColumns;

const std::string kAozora = "\x90\xC2\x8B\xF3\x90\xFC";                     // 青空線
const std::string kAozoraBranch = kAozora + "\x8E\x78\x90\xFC";             // 青空線支線
const std::string kMarker = "\x96\xB3\x96\xBC\x98\x48\x90\xFC";             // 無名路線
const std::string kAozoraFile = "21" + kAozora + ".trk";                    // 21青空線.trk
// The marker for unnamed routes followed by a colon, as it begins the last console row of a
// completed run.
const std::string kUnnamedRoutesRow = "\x96\xB3\x96\xBC\x98\x48\x90\xFC:";  // 無名路線:
const std::string kSen = "\x90\xFC";                                        // 線

const std::vector<std::string> kTokyoHeader = {
    "H  SOFTWARE NAME & VERSION",
    "I  PCX5 2.09",
    "",
    "H  COORDINATE SYSTEM",
    "U  LAT LON DEG",
    "",
    "H  R DATUM                IDX DA            DF            DX            DY            DZ",
    "M  G Tokyo                116 +7.398450e+02 +1.003748e-05 -1.464140e+02 +5.073370e+02 "
    "+6.805070e+02",
};
// The WGS84 header is the Tokyo one without its last two rows, the datum table, so a change to the
// first six rows applies to both.
const std::vector<std::string> kWgs84Header(kTokyoHeader.begin(), kTokyoHeader.begin() + 6);

// Ends the last row with CR LF too, as the track files do.
std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) out += row + "\r\n";
  return out;
}

// The four rows that begin every segment.
std::vector<std::string> segmentHead(const std::string& name, const std::string& number) {
  // The number is passed as text because it is not always a number: from 10000 on it is four
  // asterisks. It counts segments per file, across lines and routes.
  return {"", "H  " + name + "(" + number + ")", "", "H  LATITUDE    LONGITUDE"};
}

// The left operand is a copy that collects the rows, so a chain may start with a shared constant
// such as kTokyoHeader without changing it.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The console row of a new track file, for names whose first 30 bytes are whole characters.
std::string newFileRow(int fileRoute, int lineRoute, const std::string& fileName,
                       const std::string& lineName) {
  // The first index and name belong to the route that owns the file, the second pair to the route
  // of the line that caused it. They differ when a branch opens the file of its base. Indices are
  // ledger positions counted from 1.
  return intColumns(fileRoute, 5) + " " + intColumns(lineRoute, 5) + " " +
         textColumns(fileName, 30) + textColumns(lineName, 30);
}

// The .trk files of a run, by name.
std::vector<std::string> trackFiles(const MemoryRun& run) {
  std::vector<std::string> names;
  for (const auto& [name, content] : run.files.files) {
    if (name.ends_with(".trk")) names.push_back(name);
  }
  return names;
}

// The "H  " name rows of a track file, in order: the rows with an empty row on either side.
std::vector<std::string> segmentNameRows(const MemoryRun& run, const std::string& file) {
  std::vector<std::string> rows = fileRows(run, file);
  std::vector<std::string> names;
  // Needs a point row in every segment but the last. Without one, the LATITUDE row would also
  // stand between two empty rows and be taken for a name. The bounds leave out the first and last
  // rows, which lack a neighbour.
  for (size_t i = 1; i + 1 < rows.size(); ++i) {
    if (rows[i - 1].empty() && rows[i + 1].empty() && rows[i].starts_with("H  ")) {
      names.push_back(rows[i]);
    }
  }
  return names;
}

// The worked example: a base route and its branch, one link each.
RailwayData baseAndBranch(int64_t firstCode, int64_t secondCode) {
  // The arguments are the codes of the two lines, not of the routes, which stay fixed. Link 1001
  // goes with the first line, so swapping the codes gives the first points to the branch.
  RailwayData data;
  data.link(1001, 2001, {{5031616, 1284524}, {5031700, 1284600}, {5031820, 1284650}})
      .link(1002, 2002, {{5032000, 1284800}, {5032150, 1284900}})
      .line(1, firstCode, {{1001, 2001}})
      .line(1, secondCode, {{1002, 2002}})
      .route(21000300, 3, kAozora)
      .route(21000301, 3, kAozoraBranch);
  return data;
}

// Longitudes pass through single precision: 5031616 / 36000 is 139.7671111, but the nearest float
// prints as 139.7671051. Latitudes keep their digits, as 1284524 / 36000 gives 35.6812222.
const std::vector<std::string> kFirstLinkPoints = {
    "T  N35.6812222 E139.7671051",
    "T  N35.6833333 E139.7694397",
    "T  N35.6847222 E139.7727814",
};
const std::vector<std::string> kSecondLinkPoints = {
    "T  N35.6888889 E139.7777710",
    "T  N35.6916667 E139.7819519",
};

TEST(TrackFiles, WorkedExampleFileBothDatums) {
  struct Case {
    const char* name;
    std::string typedName;
    const std::vector<std::string>& header;
  };
  const Case cases[] = {
      {"Tokyo datum", "rail.txt", kTokyoHeader},
      {"WGS84 datum", "rail2K.txt", kWgs84Header},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRun run;
    runOn(run, baseAndBranch(21000300, 21000301), c.typedName);
    ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
    // A single file for two routes: the branch 21000301 finds its base 21000300 in the ledger and
    // adds no file.
    EXPECT_EQ(trackFiles(run), std::vector<std::string>{kAozoraFile});
    EXPECT_EQ(run.files.files[kAozoraFile],
              joined(c.header + segmentHead(kAozora, "0001") + kFirstLinkPoints +
                     segmentHead(kAozoraBranch, "0002") + kSecondLinkPoints));
    std::vector<std::string> console = consoleRows(run);
    ASSERT_EQ(console.size(), 6u);
    EXPECT_EQ(console[3],
              "    1     1 " + kAozora + std::string(24, ' ') + kAozora + std::string(24, ' '));
    EXPECT_EQ(console[4], "LINE DATA:    2");
    EXPECT_EQ(console[5], kUnnamedRoutesRow + "    0");
  }
}

TEST(TrackFiles, ABranchWhoseLineComesFirstStillWritesIntoTheBaseFile) {
  MemoryRun run;
  // With the codes swapped, the branch has to open a file named after a route that no line has
  // used yet. Segment numbers follow the lines, so the branch gets 0001.
  runOn(run, baseAndBranch(21000301, 21000300));
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  EXPECT_EQ(trackFiles(run), std::vector<std::string>{kAozoraFile});
  EXPECT_EQ(run.files.files[kAozoraFile],
            joined(kTokyoHeader + segmentHead(kAozoraBranch, "0001") + kFirstLinkPoints +
                   segmentHead(kAozora, "0002") + kSecondLinkPoints));
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 6u);
  // The base route's index first, then the branch's.
  EXPECT_EQ(console[3], newFileRow(1, 2, kAozora, kAozoraBranch));
}

TEST(TrackFiles, ABranchWithoutItsBaseAndANegativeCodeGetTheirOwnFiles) {
  RailwayData data;
  // The first code has no base in the ledger. For -301 there is a -300, placed there to show that
  // it is not used. It is the second ledger entry, which is why NEGBRANCH has index 3, and it gets
  // no file because no line names it.
  data.line(1, 21000301, {})
      .line(1, -301, {})
      .route(21000301, 3, kAozoraBranch)
      .route(-300, 3, "NEGBASE")
      .route(-301, 3, "NEGBRANCH");
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  // -301 / 1000000 is 0, so its prefix is "00"; no base code is looked for.
  EXPECT_EQ(trackFiles(run),
            (std::vector<std::string>{"00NEGBRANCH.trk", "21" + kAozoraBranch + ".trk"}));
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 7u);
  EXPECT_EQ(console[3], newFileRow(1, 1, kAozoraBranch, kAozoraBranch));
  EXPECT_EQ(console[4], newFileRow(3, 3, "NEGBRANCH", "NEGBRANCH"));
  EXPECT_EQ(console[6], kUnnamedRoutesRow + "    0");
}

// A run that keeps its context, to look at the route ledger after the walk.
struct KeptRun {
  // Declaration order matters: `consoleWriter` is built on `console` and `context` on `files`, so
  // each target must be constructed before its user and destroyed after it.
  MemoryFileSystem files;
  std::string console;
  RecordWriter consoleWriter{std::make_unique<StringSink>(console),
                             UnitId{kConsoleOutputUnit, "stdout"}, FlushPolicy::eachRow};
  RunContext context{files};
  int exitStatus = -1;

  // The writer stays open afterwards; flushing each row is what lets a test read `console`
  // straight after the run.
  void run(const RailwayData& data) {
    files.files["rail.txt"] = data.text();
    RecordReader input(std::make_unique<StringSource>("rail.txt\n"),
                       UnitId{kConsoleInputUnit, "stdin"});
    exitStatus = runConversion(context, consoleWriter, input).exitStatus;
  }
};

TEST(TrackFiles, AnUnknownCodeAddsOneUnnamedRouteThatLaterLinesFind) {
  RailwayData data;
  data.link(1001, 2001, {{36000, 72000}})
      .line(1, 31000305, {{1001, 2001}})
      .line(1, 31000305, {{1001, 2001}})  // finds the route added by the line before
      .route(21000300, 3, kAozora);
  KeptRun run;
  run.run(data);
  ASSERT_EQ(run.exitStatus, 0);

  const std::string unnamedName = "31000305" + kMarker;
  const std::string unnamedFile = unnamedName + ".trk";  // no prefix
  ASSERT_EQ(run.files.files.count(unnamedFile), 1u);
  // Points are given as longitude, latitude: 36000 and 72000 tenths of a second are 1 and 2
  // degrees, printed latitude first.
  std::vector<std::string> point = {"T  N 2.0000000 E  1.0000000"};
  EXPECT_EQ(run.files.files[unnamedFile], joined(kTokyoHeader + segmentHead(unnamedName, "0001") +
                                                 point + segmentHead(unnamedName, "0002") + point));

  // One route from its record and one from the first line. A count of 3 would mean that the second
  // line had added the code again.
  ASSERT_EQ(run.context.routes.count(), 2);
  const RouteEntry& added = run.context.routes.entry(2);
  EXPECT_EQ(added.code, 31000305);
  EXPECT_EQ(added.kind, 5);
  EXPECT_EQ(std::string(view(added.name)), textColumns(unnamedName, 60));

  // Serves just to carry the console text, since consoleRows takes a MemoryRun.
  MemoryRun shown;
  shown.console = run.console;
  std::vector<std::string> console = consoleRows(shown);
  ASSERT_EQ(console.size(), 6u);
  EXPECT_EQ(console[3], newFileRow(2, 2, unnamedName, unnamedName));
  EXPECT_EQ(console[4], "LINE DATA:    2");
  EXPECT_EQ(console[5], kUnnamedRoutesRow + "    1");
}

// The route added for an unknown code is looked up like any other afterwards: its first line
// has no base code looked for, a later line of the same code does, and so finds the base.
TEST(TrackFiles, AnUnnamedBranchOfAKnownBaseGoesToTheBaseFileFromItsSecondLineOn) {
  RailwayData data;
  data.link(1001, 2001, {{36000, 72000}})
      .line(1, 21000305, {{1001, 2001}})
      .line(1, 21000305, {{1001, 2001}})
      .route(21000300, 3, kAozora);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  const std::string unnamedName = "21000305" + kMarker;
  std::vector<std::string> point = {"T  N 2.0000000 E  1.0000000"};
  // Both files hold a segment 0001, because each file starts its own numbering although the lines
  // share one route.
  EXPECT_EQ(run.files.files[unnamedName + ".trk"],
            joined(kTokyoHeader + segmentHead(unnamedName, "0001") + point));
  EXPECT_EQ(run.files.files[kAozoraFile],
            joined(kTokyoHeader + segmentHead(unnamedName, "0001") + point));
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 7u);
  // The unnamed route is ledger entry 2 and first owns its file; the second line then opens the
  // file of entry 1. Two new files bring the five standard rows to seven, yet the unnamed count
  // stays 1.
  EXPECT_EQ(console[3], newFileRow(2, 2, unnamedName, unnamedName));
  EXPECT_EQ(console[4], newFileRow(1, 2, kAozora, unnamedName));
  EXPECT_EQ(console[6], kUnnamedRoutesRow + "    1");
}

TEST(TrackFiles, UnnamedRouteNamesHoldTheCodeInEightDigits) {
  struct Case {
    const char* name;
    int64_t code;
    std::string text;
  };
  // The digits are zero-padded to eight columns. Nine digits do not fit, and neither does -5,
  // which would need a sign before its eight digits; both give asterisks rather than a shortened
  // code.
  const Case cases[] = {
      {"short code", 305, "00000305"},
      {"eight digits", 21000305, "21000305"},
      {"nine digits", 100000000, "********"},
      {"negative", -5, "********"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(view(unnamedRouteName(c.code))), textColumns(c.text + kMarker, 60));
  }
}

TEST(TrackFiles, LineFlagZeroIsCountedButWritesNothing) {
  RailwayData data;
  // A skipped line still has to have its reference rows read, or the next header would be taken
  // from one of them. The last line is the one that writes, and it has no references, so the file
  // ends after its header.
  data.link(1001, 2001, {{1, 1}})
      .line(0, 99000000, {{1001, 2001}})  // not in the ledger, yet no route is added
      .lineWithFlagField("  ", 21000300,
                         {{1001, 2001},
                          {1001, 2001},
                          {1, 1},
                          {1, 1},
                          {1, 1},
                          {1, 1}})  // blank reads 0; its two rows are consumed
      .line(-1, 21000300, {})       // any other value writes
      .route(21000300, 3, kAozora);
  KeptRun run;
  run.run(data);
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.context.routes.count(), 1);
  EXPECT_EQ(run.files.files.count(kAozoraFile), 1u);
  EXPECT_EQ(run.files.files[kAozoraFile], joined(kTokyoHeader));
  MemoryRun shown;
  shown.console = run.console;
  std::vector<std::string> console = consoleRows(shown);
  ASSERT_EQ(console.size(), 6u);
  // All three lines count, including the two with flag zero.
  EXPECT_EQ(console[4], "LINE DATA:    3");
  EXPECT_EQ(console[5], kUnnamedRoutesRow + "    0");
}

TEST(TrackFiles, NoReferenceCreatesTheFileWithItsHeaderOnly) {
  RailwayData data;
  // Creating the file depends on the line, not on its references. The second line finds the file
  // already made and adds neither a header nor a console row.
  data.line(1, 21000300, {}).line(1, 21000300, {}).route(21000300, 3, kAozora);
  MemoryRun run;
  runOn(run, data, "rail2K.txt");
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  EXPECT_EQ(run.files.files[kAozoraFile], joined(kWgs84Header));
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 6u);  // one new-track-file row for the two lines
  EXPECT_EQ(console[3], newFileRow(1, 1, kAozora, kAozora));
  EXPECT_EQ(console[4], "LINE DATA:    2");
}

TEST(TrackFiles, AReferenceWithoutALinkHasNoPointRowsEvenAfterAMatch) {
  RailwayData data;
  // The five references of the first line and the one of the second give segments 0001 to 0006,
  // with points in 0002 and 0004. The others must not repeat points from an earlier match. {2001,
  // 1001} counts as unmatched, since the order of the two keys matters.
  data.link(1001, 2001, {{5031616, 1284524}, {5031700, 1284600}, {5031820, 1284650}})
      .link(1001, 2001, {{0, 0}})  // the same keys again: the first link is the one used
      .line(1, 21000300, {{9, 9}, {1001, 2001}, {9, 9}, {1001, 2001}, {2001, 1001}})
      .line(1, 21000300, {{9, 9}})
      .route(21000300, 3, kAozora);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  EXPECT_EQ(run.files.files[kAozoraFile],
            joined(kTokyoHeader + segmentHead(kAozora, "0001") + segmentHead(kAozora, "0002") +
                   kFirstLinkPoints + segmentHead(kAozora, "0003") + segmentHead(kAozora, "0004") +
                   kFirstLinkPoints + segmentHead(kAozora, "0005") + segmentHead(kAozora, "0006")));
}

TEST(TrackFiles, PointRowsShowDegreesWithASinglePrecisionLongitude) {
  struct Case {
    const char* name;
    Point point;  // lon, lat in tenths of an arc-second
    std::string row;
  };
  // Latitude has 10 columns and longitude 11, each with seven decimals. 100.0000000 takes 11
  // characters and -139.5000000 takes 12, so each overflows its field by one and becomes
  // asterisks. The sign goes into the number; the letters N and E do not change.
  const Case cases[] = {
      {"worked point", {5031616, 1284524}, "T  N35.6812222 E139.7671051"},
      {"zero", {0, 0}, "T  N 0.0000000 E  0.0000000"},
      {"negative values keep N and E", {-18000, -18000}, "T  N-0.5000000 E -0.5000000"},
      {"latitude of 100 degrees overflows", {0, 3600000}, "T  N********** E  0.0000000"},
      {"longitude of -139.5 overflows", {-5022000, 0}, "T  N 0.0000000 E***********"},
  };
  RailwayData data;
  std::vector<Point> points;
  for (const Case& c : cases) points.push_back(c.point);
  data.link(1, 1, points).line(1, 21000300, {{1, 1}}).route(21000300, 3, kAozora);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> rows = fileRows(run, kAozoraFile);
  // Four segment head rows lie between the file header and the first point.
  ASSERT_EQ(rows.size(), kTokyoHeader.size() + 4 + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(rows[kTokyoHeader.size() + 4 + i], cases[i].row);
  }
}

TEST(TrackFiles, FifteenHundredReferencesAreAcceptedAndSegment10000IsAsterisks) {
  RailwayData data;
  data.link(1001, 2001, {{36000, 36000}});
  // Six lines of 1500 references and one of 1001 give 10001 segments, two past the largest
  // four-digit number. The link needs its one point, because segmentNameRows relies on it.
  for (int i = 0; i < 6; ++i) data.line(1, 21000300, std::vector<Ref>(1500, Ref{1001, 2001}));
  data.line(1, 21000300, std::vector<Ref>(1001, Ref{1001, 2001})).route(21000300, 3, kAozora);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> names = segmentNameRows(run, kAozoraFile);
  ASSERT_EQ(names.size(), 10001u);
  EXPECT_EQ(names[0], "H  " + kAozora + "(0001)");
  // Index 1500 is the first segment of the second line, showing that numbering goes on from line
  // to line.
  EXPECT_EQ(names[1500], "H  " + kAozora + "(1501)");
  EXPECT_EQ(names[9998], "H  " + kAozora + "(9999)");
  EXPECT_EQ(names[9999], "H  " + kAozora + "(****)");
  EXPECT_EQ(names[10000], "H  " + kAozora + "(****)");
  EXPECT_EQ(consoleRows(run).at(4), "LINE DATA:    7");
}

TEST(TrackFiles, MoreThan1500ReferencesStopTheRunBeforeTheirRows) {
  RailwayData data;
  data.link(1001, 2001, {{36000, 36000}})
      .line(1, 21000300, {{1001, 2001}})
      // No reference row follows: reading one would reach the route rows or the end.
      .lineHeaderRow(" 1", 21000300, 1501)
      .route(21000300, 3, kAozora);
  MemoryRun run;
  runOn(run, data);
  // The limit is reported like a full ledger, by exit status 1 and a console row, with no failure
  // line. No line count row follows.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.failureLine, "");
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 5u);
  EXPECT_EQ(console[3], newFileRow(1, 1, kAozora, kAozora));
  EXPECT_EQ(console[4], " npe over NNPE        1501");
  // The file of the line before is complete.
  EXPECT_EQ(run.files.files[kAozoraFile],
            joined(kTokyoHeader + segmentHead(kAozora, "0001") +
                   std::vector<std::string>{"T  N 1.0000000 E  1.0000000"}));
}

TEST(TrackFiles, TrackFileNamesFromARun) {
  struct Case {
    const char* name;
    int64_t code;
    std::string field;  // the route record's name field
    std::string file;
    std::string nameRow;  // the "H  " row of its segment
  };
  // The prefix is the code divided by 1000000 in two columns: 5000300 gives 05, and 100000000
  // gives 100, which does not fit and becomes two asterisks. Slash and NUL are replaced in the
  // file name, while the segment row keeps the bytes of the route name. File names must differ
  // between cases, or the run would stop with failure 10.
  const Case cases[] = {
      {"two leading digits", 21000300, kAozora, kAozoraFile, "H  " + kAozora + "(0001)"},
      {"a quotient below 10 is zero-padded", 5000300, "FIVE", "05FIVE.trk", "H  FIVE(0001)"},
      {"a quotient of zero", 300, "THREE", "00THREE.trk", "H  THREE(0001)"},
      {"a negative quotient", -5000000, "MINUS", "-5MINUS.trk", "H  MINUS(0001)"},
      {"a quotient of 100", 100000000, "BIG", "**BIG.trk", "H  BIG(0001)"},
      {"slash and NUL become underscores", 22000000, std::string("a/b\0c", 5), "22a_b_c.trk",
       "H  " + std::string("a/b\0c", 5) + "(0001)"},
      {"the marker suppresses the prefix", 23000000, "X" + kMarker, "X" + kMarker + ".trk",
       "H  X" + kMarker + "(0001)"},
      {"an empty name", 24000000, "", "24.trk", "H  (0001)"},
  };
  RailwayData data;
  // A link without points makes each file end at its LATITUDE row, which segmentNameRows skips as
  // the last row.
  data.link(1, 1, {});
  for (const Case& c : cases) data.line(1, c.code, {{1, 1}}).route(c.code, 3, c.field);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  EXPECT_EQ(trackFiles(run).size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run.files.files.count(c.file), 1u);
    EXPECT_EQ(segmentNameRows(run, c.file), std::vector<std::string>{c.nameRow});
  }
}

TEST(TrackFiles, PrefixAndMarkerRulesOfTheFileName) {
  // Pads the text with blanks to the 60 bytes of a Name60, the form in which the ledger holds a
  // name.
  auto nameOf = [](std::string_view text) {
    Name60 name;
    std::string field = textColumns(text, 60);
    std::copy(field.begin(), field.end(), name.begin());
    return name;
  };
  struct Case {
    const char* name;
    int64_t code;
    std::string text;
    std::string file;
  };
  // The marker has 8 bytes, so byte 53 is the last place where it fits in 60; from byte 54 one
  // byte is missing and the prefix stays. The search covers the whole field: a marker behind a
  // blank suppresses the prefix although the file name already ends at that blank. A run removes
  // blanks from names, so that case needs this direct call. Division drops the fraction, so -1
  // gives 00, while -10 needs three columns and gives asterisks.
  const Case cases[] = {
      {"eight-digit code", 21000300, "A", "21A.trk"},
      {"largest two-digit quotient", 99999999, "A", "99A.trk"},
      {"quotient 5", 5000300, "A", "05A.trk"},
      {"quotient 0", 300, "A", "00A.trk"},
      {"negative below a million", -1, "A", "00A.trk"},
      {"quotient -5", -5000000, "A", "-5A.trk"},
      {"quotient -9", -9999999, "A", "-9A.trk"},
      {"quotient -10", -10000000, "A", "**A.trk"},
      {"quotient 100", 100000000, "A", "**A.trk"},
      {"marker at byte 1", 21000300, kMarker, kMarker + ".trk"},
      {"marker at byte 53", 21000300, std::string(52, 'A') + kMarker,
       std::string(52, 'A') + kMarker + ".trk"},
      {"marker from byte 54 runs past the name", 21000300,
       std::string(53, 'A') + kMarker.substr(0, 7),
       "21" + std::string(53, 'A') + kMarker.substr(0, 7) + ".trk"},
      {"marker after a blank", 21000300, "AB " + kMarker, "AB.trk"},
      {"no blank in 60 bytes", 21000300, std::string(60, 'Z'),
       "21" + std::string(60, 'Z') + ".trk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trackFileName(RouteEntry{c.code, 3, nameOf(c.text)}), c.file);
  }
}

TEST(TrackFiles, ConsoleNameFieldsNeverHoldHalfACharacter) {
  struct Case {
    const char* name;
    std::string field;  // the route name field (kind 3: the cleaned name is the same)
    std::string shown;  // the 30 bytes of the console field
  };
  // "A" and 14 two-byte characters fill 29 bytes. The next character would take bytes 30 and 31,
  // so a blank stands at byte 30 instead. Fifteen characters without the "A" fill the field
  // exactly.
  const Case cases[] = {
      {"short name", kAozora, kAozora + std::string(24, ' ')},
      {"a character begins at byte 30", "A" + repeated(kSen, 15), "A" + repeated(kSen, 14) + " "},
      {"byte 30 is the trail byte 0xFC", repeated(kSen, 20), repeated(kSen, 15)},
      {"one-byte characters are cut at 30", std::string(40, 'Q'), std::string(30, 'Q')},
  };
  RailwayData data;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The codes run 21000100, 21000200 and so on. Each route gets its own file, so both indices
    // and both name fields of its row are the same.
    int64_t code = 21000000 + 100 * static_cast<int64_t>(i + 1);
    data.line(1, code, {}).route(code, 3, cases[i].field);
  }
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 5 + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    int index = static_cast<int>(i + 1);
    EXPECT_EQ(console[3 + i], intColumns(index, 5) + " " + intColumns(index, 5) + " " +
                                  cases[i].shown + cases[i].shown);
  }
}

TEST(TrackFiles, UnnamedRoutesFillTheLedgerUpToItsCapacity) {
  struct Case {
    const char* name;
    int32_t unnamed;
    int exitStatus;
    std::string lastConsoleRow;
  };
  // With a limit of 7720 this leaves 7719 places. The console texts and the last name below hold
  // such numbers as literals and must change with the limit.
  const int32_t room = kRouteLedgerCapacity.limit - 1;  // one route comes from the route section
  const Case cases[] = {
      {"at the limit", room, 0, kUnnamedRoutesRow + " 7719"},
      {"one past the limit", room + 1, 1, " nrt over NNRT        7721"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayData data;
    data.route(21000300, 3, kAozora);
    // Each code occurs on one line, so its route is added there without a search for a base, and
    // 301 gets its own file although 300 came before.
    for (int32_t i = 1; i <= c.unnamed; ++i) data.line(1, i, {});
    MemoryRun run;
    runOn(run, data);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.failureLine, "");
    std::vector<std::string> console = consoleRows(run);
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), c.lastConsoleRow);
    // The same number in both cases: the route that finds no room makes no file, and 21000300 has
    // no line.
    EXPECT_EQ(trackFiles(run).size(), static_cast<size_t>(room));
    std::string lastName = "00007719" + kMarker;
    // Three rows come before the new-file rows, so this is the last of them, with the final ledger
    // position as its index.
    EXPECT_EQ(console[3 + room - 1], newFileRow(kRouteLedgerCapacity.limit,
                                                kRouteLedgerCapacity.limit, lastName, lastName));
  }
}

TEST(TrackFiles, ABadLineRecordStopsTheRunAndTheSegmentsBeforeItStay) {
  struct Case {
    const char* name;
    std::vector<std::string> badRows;  // the rows of the third line record
  };
  // The second record has a good header and a known route, and fails in its reference row. That no
  // segment 0003 appears shows that the references are read before output for the line begins.
  const Case cases[] = {
      {"bad line header", {"LN      1     0     0     0       0 1  210003x0     1", ""}},
      {"bad reference row",
       {"LN      1     0     0     0       0 1  21000300     1", "  1001  2x01  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayData data = baseAndBranch(21000300, 21000301);
    for (const std::string& row : c.badRows) data.rawLineRow(row);
    MemoryRun run;
    runOn(run, data);
    EXPECT_EQ(run.exitStatus, 64);
    EXPECT_EQ(run.failureLine, "railconv: severe (64): input conversion error, unit 10, file " +
                                   fullPathInCurrentFolder("rail.txt"));
    EXPECT_EQ(run.files.files[kAozoraFile],
              joined(kTokyoHeader + segmentHead(kAozora, "0001") + kFirstLinkPoints +
                     segmentHead(kAozoraBranch, "0002") + kSecondLinkPoints));
    EXPECT_EQ(consoleRows(run).size(), 4u);  // no LINE DATA row
  }
}

TEST(TrackFiles, ASecondRunStopsWithFailure10AtItsFirstTrackFile) {
  MemoryRun first;
  runOn(first, baseAndBranch(21000300, 21000301));
  ASSERT_EQ(first.exitStatus, 0) << first.failureLine;

  MemoryRun second;
  // The copy brings rail.txt along as well as the output files, so runInMemory finds both its
  // input and the track file that blocks it.
  second.files.files = first.files.files;
  // Stale text in the two files that are rewritten makes the comparison of all files below prove
  // that they were.
  second.files.files[std::string(kRouteLedgerFileName)] = "stale\r\n";
  second.files.files["station.pot"] = "stale\r\n";
  runInMemory(second, "rail.txt");
  EXPECT_EQ(second.exitStatus, 10);
  EXPECT_EQ(second.failureLine,
            "railconv: severe (10): cannot overwrite existing file, unit 20, "
            "file " +
                fullPathInCurrentFolder(kAozoraFile));
  // Everything before the track files is written anew; the track file stays as it was.
  EXPECT_EQ(second.files.files, first.files.files);
  std::vector<std::string> console = consoleRows(second);
  // The three rows are the link count and the two station rows. The existing file is refused
  // before its console row is written.
  EXPECT_EQ(console.size(), 3u);  // no new-track-file row
}

TEST(TrackFiles, TwoRoutesWithOneFileNameStopTheRunAtTheSecond) {
  RailwayData data;
  // Both codes give the prefix 21 and both names become the same once the blank is removed. The
  // routes are separate ledger entries, so the second line tries to create the file anew instead
  // of adding to it.
  data.link(1, 1, {{36000, 36000}})
      .line(1, 21000300, {{1, 1}})
      .line(1, 21000500, {{1, 1}})
      .route(21000300, 3, kAozora)
      .route(21000500, 3, "\x90\xC2\x8B\xF3 \x90\xFC");  // 青空 線, cleaned to 青空線
  MemoryRun run;
  runOn(run, data);
  EXPECT_EQ(run.exitStatus, 10);
  EXPECT_EQ(run.failureLine,
            "railconv: severe (10): cannot overwrite existing file, unit 20, "
            "file " +
                fullPathInCurrentFolder(kAozoraFile));
  // The file keeps the first route's segment and nothing of the second.
  EXPECT_EQ(run.files.files[kAozoraFile],
            joined(kTokyoHeader + segmentHead(kAozora, "0001") +
                   std::vector<std::string>{"T  N 1.0000000 E  1.0000000"}));
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 4u);
  EXPECT_EQ(console[3], newFileRow(1, 1, kAozora, kAozora));
}

TEST(TrackFiles, ARefusedWriteStopsTheRunWithFailure38OnUnit20) {
  MemoryRun run;
  // The file can still be created; it is the writing of rows that fails. This gives failure 38,
  // unlike the existing files above, which fail with 10 before their console row.
  run.files.fullDevices.insert(kAozoraFile);
  runOn(run, baseAndBranch(21000300, 21000301));
  EXPECT_EQ(run.exitStatus, 38);
  EXPECT_EQ(run.failureLine, "railconv: severe (38): error during write, unit 20, file " +
                                 fullPathInCurrentFolder(kAozoraFile));
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 4u);  // the file's row came before its header was refused
  EXPECT_EQ(console[3], newFileRow(1, 1, kAozora, kAozora));
}

}  // namespace
}  // namespace railconv
