/*
 * Runs whole conversions over in-memory railway data and checks the ledger file they leave: its
 * row layout, its replacement of older content, and which routes reach it. RailwayData collects
 * the input records, runOn converts them within a MemoryRun, and the test then reads exit status,
 * failure line, files and console rows from that run. An old file or a full device has to be set
 * in the MemoryRun before runOn, because the conversion happens inside that call.
 */
#include "output/route_ledger_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/railway_rows.h"
#include "textio/text_file.h"

namespace railconv {
namespace {

using testdata::consoleRows;
using testdata::fileRows;
using testdata::RailwayData;
using testdata::Ref;
using testdata::runOn;

const std::string kLedger(kRouteLedgerFileName);

// A row is the code right-aligned in 10 columns, the kind in 3, one blank and the name in 60, so
// 10 + 3 + 1 + 60 = 74 bytes. Kinds 1 and 2 put four prefix bytes before the name; kinds 3, 4 and
// 12 here do not.
TEST(RouteLedgerFileTest, OneRowPerRouteWithCodeKindAndCleanedName) {
  struct Case {
    const char* name;
    int64_t code;
    int32_t kind;
    std::string field;  // the route record's name field
    std::string row;    // the 74 bytes expected before the row end
  };
  const Case cases[] = {
      {"plain name", 21000300, 3, "\x90\xC2\x8B\xF3\x90\xFC",  // 青空線
       "  21000300  3 " + testdata::textColumns("\x90\xC2\x8B\xF3\x90\xFC", 60)},
      {"kind 1 gets the JR prefix", 11000100, 1,
       "\x93\x8C\x8A\x43\x93\xB9\x96\x7B\x90\xFC",                  // 東海道本線
       "  11000100  1 " + testdata::textColumns("\x82\x69\x82\x71"  // ＪＲ
                                                "\x93\x8C\x8A\x43\x93\xB9\x96\x7B\x90\xFC",
                                                60)},
      {"kind 2 prefix, blanks and full-width space removed", 11000200, 2,
       "\x93\x8C\x8B\x9E \x83\x81\x83\x67\x83\x8D\x81\x40\x8B\xE2",  // 東京 メトロ　銀
       "  11000200  2 " + testdata::textColumns("\x82\x69\x82\x71"   // ＪＲ
                                                "\x93\x8C\x8B\x9E\x83\x81\x83\x67\x83\x8D"
                                                "\x8B\xE2",  // 東京メトロ銀
                                                60)},
      {"negative code fills the code field", -123456789, 3, "X",
       "-123456789  3 X" + std::string(59, ' ')},
      {"ten-digit code and two-digit kind touch", 1234567890, 12, "Y",
       "1234567890 12 Y" + std::string(59, ' ')},
      {"a 58-byte name keeps all its bytes", 30000000, 4, std::string(58, 'N'),
       "  30000000  4 " + std::string(58, 'N') + "  "},
  };
  RailwayData data;
  for (const Case& c : cases) data.route(c.code, c.kind, c.field);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;

  std::vector<std::string> rows = fileRows(run, kLedger);
  // An ASSERT, because the loop below indexes `cases` by row number.
  ASSERT_EQ(rows.size(), std::size(cases));
  std::string expectedFile;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Checks the expected text itself, so a miscounted literal is told apart from a wrong row.
    EXPECT_EQ(cases[i].row.size(), 74u);
    EXPECT_EQ(rows[i], cases[i].row);
    expectedFile += cases[i].row + "\r\n";
  }
  // The rows compared above carry no row ends; this comparison also covers CR LF and anything
  // after the last row.
  EXPECT_EQ(run.files.files[kLedger], expectedFile);
}

TEST(RouteLedgerFileTest, NoRouteGivesAnEmptyFileEvenOverAnOldOne) {
  MemoryRun run;
  run.files.files[kLedger] = "an older ledger row\r\n";
  RailwayData data;
  data.station(5031616, 1284524, 1001).ledgerStation(1001, "A");
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  // The count comes first because operator[] would create an empty entry for an absent file, and
  // the next check would then pass.
  ASSERT_EQ(run.files.files.count(kLedger), 1u);
  EXPECT_EQ(run.files.files[kLedger], "");
}

TEST(RouteLedgerFileTest, AnOldLongerFileHoldsOnlyThisRunsRows) {
  MemoryRun run;
  // The old file has 1004 bytes and the new one 76, so a write without truncation would leave old
  // bytes behind.
  run.files.files[kLedger] = std::string(500, 'x') + "\r\n" + std::string(500, 'y') + "\r\n";
  RailwayData data;
  data.route(21000300, 3, "A");
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  EXPECT_EQ(run.files.files[kLedger], "  21000300  3 A" + std::string(59, ' ') + "\r\n");
}

TEST(RouteLedgerFileTest, AShortRouteSectionGivesOneRowPerRecordRead) {
  RailwayData data;
  // The header announces five routes, but two records follow; the run still succeeds.
  data.route(21000300, 3, "A").route(21000400, 3, "B").routeCountInHeader(5);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> rows = fileRows(run, kLedger);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], "  21000400  3 B" + std::string(59, ' '));
}

TEST(RouteLedgerFileTest, RoutesAddedByTheWalkNeverReachTheFile) {
  RailwayData data;
  // Neither line code has a route record, so the walk has to add both routes.
  data.route(21000300, 3, "A").line(1, 21000305, {}).line(1, 77, {});
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  // The unnamed routes exist (their track files were made), yet the ledger has one row.
  EXPECT_EQ(run.files.files.count("21000305\x96\xB3\x96\xBC\x98\x48\x90\xFC.trk"), 1u);  // 無名路線
  EXPECT_EQ(run.files.files[kLedger], "  21000300  3 A" + std::string(59, ' ') + "\r\n");
}

TEST(RouteLedgerFileTest, ARefusedWriteStopsTheRunWithFailure38OnUnit10) {
  RailwayData data;
  // The station record matters: had the run gone on, station.pot would exist.
  data.route(21000300, 3, "A").station(1, 1, 5);
  MemoryRun run;
  run.files.fullDevices.insert(kLedger);
  runOn(run, data);
  EXPECT_EQ(run.exitStatus, 38);
  EXPECT_EQ(run.failureLine, "railconv: severe (38): error during write, unit 10, file " +
                                 fullPathInCurrentFolder(kLedger));
  // The run stopped before the walk opened station.pot.
  EXPECT_EQ(run.files.files.count("station.pot"), 0u);
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 1u);
  EXPECT_EQ(console[0], "LINK DATA:    0");
}

}  // namespace
}  // namespace railconv
