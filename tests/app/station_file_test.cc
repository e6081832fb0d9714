/*
 * Checks station.pot as whole conversions write it from in-memory data: a datum line, then one
 * line for each node flagged as a station. A node's code is looked up in the station ledger; a
 * code not found there is appended as an unnamed station, which later nodes then find. The tests
 * follow this path through labels, coordinate texts, console counts, the ledger's capacity and
 * failures midway. Row 0 of the file is the datum line, so node lines are indexed from 1.
 */
#include "output/station_file.h"

#include <gtest/gtest.h>

#include <string>

#include "input/capacities.h"
#include "network/station_resolution.h"
#include "tests/app/railway_rows.h"
#include "textio/text_file.h"

namespace railconv {
namespace {

using testdata::consoleRows;
using testdata::fileRows;
using testdata::RailwayData;
using testdata::repeated;
using testdata::runOn;

// Expected unless the typed file name contains 2K, as in rail2K.txt, which gives the WGS84 line
// instead.
constexpr std::string_view kTokyoDatum =
    "DAT=Tokyo mean/Bessel 1841/739.845/0.10037485/-146/507/681";
constexpr std::string_view kLineEnd = "/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00";
const std::string kStationCount =
    "\x89\x77\x83\x66\x81\x5B\x83\x5E\x8F\x6F\x97\xCD";  // 駅データ出力
const std::string kUnnamedStations =
    "     \x91\xE4\x92\xA0\x82\xC9\x96\xB3\x8B\x4C\x8D\xDA\x82\xCC\x83\x6D\x81\x5B\x83\x68\x83\x66"
    "\x81\x5B\x83\x5E";  // 5 blanks, 台帳に無記載のノードデータ
const std::string kUnnamed = "\x96\xB3\x96\xBC\x89\x77";    // 無名駅
const std::string kAozoraEki = "\x90\xC2\x8B\xF3\x89\x77";  // 青空駅
// 0xFC is the highest trail byte of Shift-JIS, so this character tests the upper end of the trail
// byte range.
const std::string kSen = "\x90\xFC";                        // 線 (its trail byte is 0xFC)

// Takes latitude before longitude, the reverse of RailwayData::station. The node station(5031616,
// 1284524, 1001) is therefore expected as stationLine(label, "035'40'52'4", "139'46'01'6").
std::string stationLine(std::string_view label, std::string_view lat, std::string_view lon) {
  return "ORD=POI/tex=" + std::string(label) + "/ido=" + std::string(lat) +
         "/kei=" + std::string(lon) + std::string(kLineEnd);
}

// The code must be non-negative and have at most ten digits: the subtraction is unsigned and would
// wrap for a longer text. For example, 36742 gives 0000036742.
std::string tenDigits(int64_t code) {
  std::string digits = std::to_string(code);
  return std::string(10 - digits.size(), '0') + digits;
}

// One station has a ledger entry, one has none, and a plain node lies between them that must give
// no line. The expected file therefore has two station lines, the second labelled with its code
// and the unnamed marker.
RailwayData workedExample() {
  RailwayData data;
  data.station(5031616, 1284524, 1001)
      .plainNode(5031700, 1284600)
      .station(5031820, 1284650, 1002)
      .ledgerStation(1001, kAozoraEki);
  return data;
}

TEST(StationFile, WorkedExampleFileBothDatums) {
  struct Case {
    const char* name;
    std::string typedName;
    std::string_view datumLine;
  };
  const Case cases[] = {
      {"Tokyo datum", "rail.txt", kTokyoDatum},
      {"WGS84 datum from 2K in the name", "rail2K.txt", "DAT=WGS84"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRun run;
    runOn(run, workedExample(), c.typedName);
    ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
    EXPECT_EQ(run.files.files["station.pot"],
              std::string(c.datumLine) + "\r\n" +
                  stationLine(kAozoraEki, "035'40'52'4", "139'46'01'6") + "\r\n" +
                  stationLine("0000001002" + kUnnamed, "035'41'05'0", "139'46'22'0") + "\r\n");
    std::vector<std::string> console = consoleRows(run);
    // The five rows are the link count, the two station rows, the line count and the unnamed route
    // count. A track file would add a row of its own, but this data has no line records.
    ASSERT_EQ(console.size(), 5u);
    EXPECT_EQ(console[1], "    2" + kStationCount);
    EXPECT_EQ(console[2], kUnnamedStations + "    1");
  }
}

TEST(StationFile, LabelsEndAtTheFirstBlankAndNeverHoldHalfACharacter) {
  struct Case {
    const char* name;
    std::string field;  // the 60-byte station name field
    std::string label;
  };
  // A label ends before the first blank and holds at most 56 bytes. "A" and 27 two-byte characters
  // make 55 bytes; the next character would take bytes 56 and 57, so it is dropped whole. Without
  // the leading "A", 28 characters fill the 56 bytes exactly. A full-width space is a two-byte
  // character and does not end the label.
  const Case cases[] = {
      {"ends before the first blank",
       "\x93\x8C\x8B\x9E \x92\x86\x89\x9B",  // 東京 中央
       "\x93\x8C\x8B\x9E"},                  // 東京
      {"a full-width space is kept",
       "\x93\x8C\x8B\x9E\x81\x40\x92\x86\x89\x9B",  // 東京　中央
       "\x93\x8C\x8B\x9E\x81\x40\x92\x86\x89\x9B"},
      {"cut after 56 one-byte characters", std::string(60, 'A'), std::string(56, 'A')},
      {"a two-byte character at bytes 56 and 57 is left out", "A" + repeated(kSen, 29),
       "A" + repeated(kSen, 27)},
      {"a trail byte 0xFC at byte 56 ends a whole character", repeated(kSen, 30),
       repeated(kSen, 28)},
      {"half-width kana are one-byte characters",
       std::string(55, '\xB1') + repeated(kSen, 2),  // ｱ x 55, 線線
       std::string(55, '\xB1')},
      {"a lead byte just before the first blank is left out",
       "\x93\x8C\x82 AB",  // 東, a lone lead byte, a blank
       "\x93\x8C"},
      {"a slash and an equals sign stand as they are", "a/b=c d", "a/b=c"},
      {"a leading blank gives an empty label", " \x93\x8C\x8B\x9E", ""},
  };
  RailwayData data;
  for (size_t i = 0; i < std::size(cases); ++i) {
    int64_t code = 100 + static_cast<int64_t>(i);
    // A code of its own for each case keeps the lookups apart, and nodes added in case order make
    // row i + 1 belong to case i.
    data.ledgerStation(code, cases[i].field).station(0, 0, code);
  }
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> rows = fileRows(run, "station.pot");
  ASSERT_EQ(rows.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(rows[i + 1], stationLine(cases[i].label, "000'00'00'0", "000'00'00'0"));
  }
}

TEST(StationFile, CoordinateTextsOfLatitudeAndLongitude) {
  struct Case {
    const char* name;
    int32_t value;
    std::string text;
  };
  // Values are tenths of an arc-second, split by 36000, 600 and 10 with the sign kept in each
  // remainder. 1284524 gives 35 degrees, then 24524 left for 40 minutes, then 524 for 52 seconds
  // and 4 tenths. A part that does not fit its 3, 2, 2 or 1 columns becomes asterisks. For -5000
  // the minutes are -8, which need a sign and two digits, so both columns are starred, while the
  // zero parts stay readable.
  const Case cases[] = {
      {"zero", 0, "000'00'00'0"},
      {"largest below 1000 degrees", 35999999, "999'59'59'9"},
      {"1000 degrees", 36000000, "***'00'00'0"},
      {"negative minutes and seconds", -5000, "000'**'**'0"},
      {"negative tenths", -1, "000'00'00'*"},
      {"negative degrees", -36000, "***'00'00'0"},
      {"worked latitude", 1284524, "035'40'52'4"},
      {"widest field value", 99999999, "***'46'39'9"},
      {"most negative field value", -9999999, "***'**'**'*"},
  };
  RailwayData data;
  data.ledgerStation(1, "S");
  // Each value once as latitude and once as longitude, the other coordinate a known one.
  for (const Case& c : cases) data.station(5031616, c.value, 1).station(c.value, 1284524, 1);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> rows = fileRows(run, "station.pot");
  // Two rows per case after the datum line: 2i + 1 varies the latitude and 2i + 2 the longitude.
  ASSERT_EQ(rows.size(), 2 * std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(rows[2 * i + 1], stationLine("S", cases[i].text, "139'46'01'6"));
    EXPECT_EQ(rows[2 * i + 2], stationLine("S", "035'40'52'4", cases[i].text));
  }
}

TEST(StationFile, UnnamedStationsAreAppendedOncePerCode) {
  RailwayData data;
  // Six nodes use five codes, of which 1002, 0, -5 and 9999999999 are not in the ledger. That
  // makes four appended entries and a ledger of five, the two numbers the console shows. A
  // negative code is accepted like the others, but its ten-digit text turns into asterisks.
  data.ledgerStation(1001, kAozoraEki)
      .station(0, 0, 1002)
      .station(10, 10, 1001)
      .station(20, 20, 1002)  // found as the entry appended above
      .station(30, 30, 0)
      .station(40, 40, -5)
      .station(50, 50, 9999999999);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> rows = fileRows(run, "station.pot");
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[1], stationLine("0000001002" + kUnnamed, "000'00'00'0", "000'00'00'0"));
  EXPECT_EQ(rows[2], stationLine(kAozoraEki, "000'00'01'0", "000'00'01'0"));
  EXPECT_EQ(rows[3], stationLine("0000001002" + kUnnamed, "000'00'02'0", "000'00'02'0"));
  EXPECT_EQ(rows[4], stationLine("0000000000" + kUnnamed, "000'00'03'0", "000'00'03'0"));
  EXPECT_EQ(rows[5], stationLine("**********" + kUnnamed, "000'00'04'0", "000'00'04'0"));
  EXPECT_EQ(rows[6], stationLine("9999999999" + kUnnamed, "000'00'05'0", "000'00'05'0"));
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 5u);
  EXPECT_EQ(console[1], "    5" + kStationCount);
  EXPECT_EQ(console[2], kUnnamedStations + "    4");
}

TEST(StationFile, TheFirstOfTwoLedgerEntriesWithOneCodeNamesTheStation) {
  RailwayData data;
  // Two nodes ask for code 7, so the test also shows that a repeated lookup still ends at the
  // first entry.
  data.ledgerStation(7, "FIRST").ledgerStation(7, "SECOND").station(0, 0, 7).station(0, 0, 7);
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> rows = fileRows(run, "station.pot");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], stationLine("FIRST", "000'00'00'0", "000'00'00'0"));
  EXPECT_EQ(rows[2], rows[1]);
  EXPECT_EQ(consoleRows(run)[1], "    2" + kStationCount);
}

TEST(StationFile, OnlyNonzeroIsStationMakesAStationLine) {
  // The flag is given as raw column text, because a blank field and "00" could not be told apart
  // as numbers.
  struct Case {
    const char* name;
    std::string field;  // the 2-column isStation field
    bool written;
  };
  const Case cases[] = {
      {"blank", "  ", false},   {"zero", " 0", false},      {"one", " 1", true},
      {"negative", "-1", true}, {"two digits", "99", true}, {"zero again", "00", false},
  };
  RailwayData data;
  data.ledgerStation(1, "S");
  // Each node has its own latitude, so its line tells which node it came from.
  for (size_t i = 0; i < std::size(cases); ++i) {
    data.nodeWithFlagField(0, static_cast<int32_t>(10 * i), cases[i].field, 1);
  }
  MemoryRun run;
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  std::vector<std::string> expected = {std::string(kTokyoDatum)};
  // Cases 2, 3 and 4 are written, with seconds 02, 03 and 04. The text below has a fixed zero
  // before i, so the table must stay below ten + 1 cases.
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].written) {
      // 10 * i tenths are i seconds.
      expected.push_back(stationLine("S", "000'00'0" + std::to_string(i) + "'0", "000'00'00'0"));
    }
  }
  // Comparing the whole list also catches a line written for a zero or blank flag.
  EXPECT_EQ(fileRows(run, "station.pot"), expected);
  EXPECT_EQ(consoleRows(run)[2], kUnnamedStations + "    0");
}

TEST(StationFile, NoNodeRowsGivesTheDatumLineAndTheLedgerCount) {
  RailwayData data;
  // None of these stations has a node, yet the count row reads 3: it counts ledger entries, not
  // written lines.
  data.ledgerStation(1, "A").ledgerStation(2, "B").ledgerStation(3, "C");
  MemoryRun run;
  run.files.files["station.pot"] = "an older line\r\nand another\r\n";
  runOn(run, data);
  ASSERT_EQ(run.exitStatus, 0) << run.failureLine;
  EXPECT_EQ(run.files.files["station.pot"], std::string(kTokyoDatum) + "\r\n");
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 5u);
  EXPECT_EQ(console[0], "LINK DATA:    0");
  EXPECT_EQ(console[1], "    3" + kStationCount);
  EXPECT_EQ(console[2], kUnnamedStations + "    0");
}

TEST(StationFile, UnnamedStationsFillTheLedgerUpToItsCapacity) {
  struct Case {
    const char* name;
    int32_t unnamed;  // distinct codes that the ledger does not hold
    int exitStatus;
    std::string lastConsoleRow;
  };
  const int32_t ledgerStations = 2;
  // The room follows the capacity constant, but the console texts below hold 35745, 35743 and
  // 35746 as literals, so a new limit means changing them too.
  const int32_t room = kStationLedgerCapacity.limit - ledgerStations;
  const Case cases[] = {
      {"at the limit", room, 0, "\x96\xB3\x96\xBC\x98\x48\x90\xFC:    0"},  // 無名路線:
      {"one past the limit", room + 1, 1, " nst over NNST       35746"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailwayData data;
    // "B" has no node and still takes a ledger place. The unnamed codes start at 1000, clear of
    // codes 1 and 2.
    data.ledgerStation(1, "A").ledgerStation(2, "B").station(0, 0, 1);
    for (int32_t i = 0; i < c.unnamed; ++i) data.station(0, 0, 1000 + i);
    MemoryRun run;
    runOn(run, data);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    // Running out of capacity is reported by a console row and exit status 1, so the failure line
    // stays empty in both cases.
    EXPECT_EQ(run.failureLine, "");
    std::vector<std::string> console = consoleRows(run);
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), c.lastConsoleRow);
    std::vector<std::string> rows = fileRows(run, "station.pot");
    // The datum line, the named station, then every unnamed station that found room.
    ASSERT_EQ(rows.size(), static_cast<size_t>(2 + room));
    EXPECT_EQ(rows.back(),
              stationLine(tenDigits(1000 + room - 1) + kUnnamed, "000'00'00'0", "000'00'00'0"));
    if (c.exitStatus == 0) {
      ASSERT_EQ(console.size(), 5u);
      EXPECT_EQ(console[1], "35745" + kStationCount);
      EXPECT_EQ(console[2], kUnnamedStations + "35743");
    } else {
      EXPECT_EQ(console.size(), 2u);  // LINK DATA:, then the capacity row
    }
  }
}

TEST(StationFile, ABadNodeRecordStopsTheRunAndTheLinesBeforeItStay) {
  RailwayData data = workedExample();
  // The letter in 12845x4 makes the coordinate field unreadable. The failure names the input file
  // on unit 10, not station.pot, whose finished lines must survive.
  data.rawNodeRow("ND      1     0 5031616 12845x4 1      1001");
  MemoryRun run;
  runOn(run, data);
  EXPECT_EQ(run.exitStatus, 64);
  EXPECT_EQ(run.failureLine, "railconv: severe (64): input conversion error, unit 10, file " +
                                 fullPathInCurrentFolder("rail.txt"));
  EXPECT_EQ(run.files.files["station.pot"],
            std::string(kTokyoDatum) + "\r\n" +
                stationLine(kAozoraEki, "035'40'52'4", "139'46'01'6") + "\r\n" +
                stationLine("0000001002" + kUnnamed, "035'41'05'0", "139'46'22'0") + "\r\n");
  EXPECT_EQ(consoleRows(run).size(), 1u);  // no station count rows
}

TEST(StationFile, ARefusedWriteStopsTheRunWithFailure38OnUnit20) {
  MemoryRun run;
  // Has to be set before the run, so that the refusal meets the first rows written to station.pot.
  run.files.fullDevices.insert("station.pot");
  runOn(run, workedExample());
  EXPECT_EQ(run.exitStatus, 38);
  EXPECT_EQ(run.failureLine, "railconv: severe (38): error during write, unit 20, file " +
                                 fullPathInCurrentFolder("station.pot"));
  std::vector<std::string> console = consoleRows(run);
  ASSERT_EQ(console.size(), 1u);  // no station count rows
}

}  // namespace
}  // namespace railconv
