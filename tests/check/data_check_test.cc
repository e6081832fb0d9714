/*
 * Builds small railway files in memory, damages each in one known way, and compares what the data
 * check reports with the expected kinds, rows, texts, JSON and exit statuses. The tests start from
 * one clean file, edit its fields or its finished bytes, and pass the result through a shared
 * helper that runs the check. Expected row numbers are written out by hand from the layout of that
 * clean file, so adding, removing or reordering anything in it shifts them. One test also runs
 * railconv itself on the same bytes, to show that the check and the run agree.
 */
#include "check/data_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "check/check_report.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/run_in_memory.h"

namespace railconv {
namespace {

using e2e::kAkasakaLine;
using e2e::kAozoraLine;
using e2e::kAozoraStation;
using e2e::RailwayFile;

// Coordinates are whole tenths of an arc-second: 60 * 60 * 10 = 36000 to a degree. The expected
// positions are the input divided by this, so 38 * 36000 + 324 is reported as 38.009000.
constexpr int32_t kDegree = 36000;
constexpr int32_t kLon = 140 * kDegree;
constexpr int32_t kLat = 38 * kDegree;
constexpr int32_t kKilometreOfLat = 324;  // tenths of an arc-second, a little over 1 km

// Rows: 1 title, 2 header, 3-4 nodes, 5-6 the link, 7-8 the line, 9-10 stations, 11 route.
// Two stations in the ledger at the two ends of a link that one line of a listed route uses.
RailwayFile cleanFile() {
  // The parts refer to each other by value: node codes 1001 and 1002 are in the station ledger,
  // the line's reference {1, 2} equals the link's keys, and its route 21000300 is in the route
  // ledger. Breaking one of these pairs gives a finding. Both stations share a name, which is no
  // finding in itself.
  RailwayFile file;
  file.nodes = {{kLon, kLat, 1, 1001}, {kLon, kLat + kKilometreOfLat, 1, 1002}};
  file.links = {{1, 2, {{kLon, kLat}, {kLon, kLat + kKilometreOfLat}}}};
  file.lines = {{1, 21000300, {{1, 2}}}};
  file.stations = {{1001, kAozoraStation}, {1002, kAozoraStation}};
  file.routes = {{21000300, 3, kAozoraLine}};
  return file;
}

// The file system lives only for this call, while the tests read the result, its findings and
// their texts after it is gone.
CheckResult checked(const std::string& bytes) {
  MemoryFileSystem files;
  files.files["rail.txt"] = bytes;
  return checkRailwayData(files, "rail.txt", Datum::tokyo);
}

// The baseline for the other tests: if the clean file had a finding of its own, the tests that
// count findings would fail for a reason unrelated to their case.
TEST(DataCheck, ACleanFileHasNothingToReport) {
  CheckResult result = checked(cleanFile().bytes());
  EXPECT_TRUE(result.findings.empty()) << checkSummary(result, 10);
  EXPECT_EQ(checkExitStatus(result), 0);
  EXPECT_FALSE(result.stopStatus.has_value());
}

// One way to damage the clean file and the single finding it must give. The rows are compared in
// order and are not sorted: the row at fault comes first, then the row of the record it belongs
// to, as in {8, 7} for a reference and its line.
struct OneProblem {
  std::string what;
  std::function<void(RailwayFile&)> spoil;
  CheckKind kind;
  std::vector<int64_t> rows;
  std::string text;  // part of the finding's text
  std::string json;  // part of the finding's JSON: its facts as fields
};

TEST(DataCheck, EachProblemIsFoundWithItsRowsAndCodes) {
  // A finding's text holds station names in the file's Shift_JIS bytes, while the JSON holds them
  // in UTF-8, so one name is spelled with two byte sequences in a case. For the station off the
  // line, 2 * 460 = 920 units is 920 / 36000 = 0.025556 degrees of longitude, a little over 2 km
  // at latitude 38.
  const OneProblem cases[] = {
      {"a station code the ledger lacks",
       [](RailwayFile& f) { f.nodes[1].stationCode = 7777; },
       CheckKind::unnamedStation,
       {4},
       "station 7777 (0000007777\x96\xB3\x96\xBC\x89\x77) is not in the station ledger",
       "\"station\":7777,\"name\":\"0000007777\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85\","
       "\"position\":[140.000000,38.009000]}"},  // 無名駅
      {"a route code the ledger lacks",
       [](RailwayFile& f) { f.lines[0].routeCode = 21000900; },
       CheckKind::unnamedRoute,
       {7},
       "route 21000900 of a line is not in the route ledger",
       "\"route\":21000900,\"track_file\":\"21000900"},
      {"a reference that matches no link",
       [](RailwayFile& f) {
         // The second reference still fits on the line's reference row, so the finding points to
         // row 8 and then to the line's own row 7.
         f.lines[0].references.push_back({5, 6});
       },
       CheckKind::unmatchedReference,
       {8, 7},
       "reference 2 (keys 5 6) of a line of route 21000300 matches no link",
       "\"route\":21000300,\"reference\":2,\"keys\":[5,6]}"},
      {"a link of one point, unused",
       [](RailwayFile& f) {
         // An added link follows the first one, so it starts on row 7 and pushes the line down. No
         // line refers to it, which keeps this to one finding; a short link that a line uses gives
         // a short segment as well.
         f.links.push_back({3, 4, {{kLon, kLat}}});
       },
       CheckKind::shortLink,
       {7},
       "link 2 (keys 3 4) has 1 point, 1 distinct",
       "\"link\":2,\"keys\":[3,4],\"points\":1,\"distinct_points\":1}"},
      {"a station 2 km from the line",
       [](RailwayFile& f) { f.nodes[1].lon += 2 * 460; },
       CheckKind::stationFarFromLines,
       {4},
       "station 1002",
       "\"station\":1002,\"name\":\"\xE9\x9D\x92\xE7\xA9\xBA\xE9\xA7\x85\",\"position\":"
       "[140.025556,38.009000]}"},  // 青空駅
      {"a station at 0/0",
       [](RailwayFile& f) {
         // A blank position is reported once, as outlying: the station is not also counted as far
         // from the lines.
         f.nodes[1].lon = 0;
         f.nodes[1].lat = 0;
       },
       CheckKind::outlyingPosition,
       {4},
       "station 1002 (\x90\xC2\x8B\xF3\x89\x77) at 0.000000, "
       "0.000000: 0/0, a blank position",
       "\"station\":1002,\"name\":\"\xE9\x9D\x92\xE7\xA9\xBA\xE9\xA7\x85\",\"position\":"
       "[0.000000,0.000000]}"},
      {"a link point east of Japan",
       [](RailwayFile& f) {
         // Row 8 holds the points and row 7 the link's keys. Only the second point lies outside
         // the area, hence point 2 and an outlying_points count of 1.
         f.links.push_back({3, 4, {{kLon, kLat}, {160 * kDegree, kLat}}});
       },
       CheckKind::outlyingPosition,
       {8, 7},
       "link 2 (keys 3 4): point 2 at 160.000000, 38.000000: outside Japan's area",
       "\"link\":2,\"keys\":[3,4],\"point\":2,\"position\":[160.000000,38.000000],"
       "\"outlying_points\":1}"},
      {"a link of 460 points",
       [](RailwayFile& f) {
         f.links.push_back({3, 4, {}});
         // The points are one unit apart, so they are all distinct and span only 459 / 36000
         // degrees, about 0.013. Nothing but their number can be reported.
         for (int i = 0; i < 460; ++i) f.links.back().points.push_back({kLon + i, kLat});
       },
       CheckKind::nearCapacity,
       {7},
       "link 2 (keys 3 4) has 460 points of at most 500 (npk)",
       "\"capacity\":\"npk\",\"count\":460,\"limit\":500,\"link\":2,\"keys\":[3,4]}"},
  };
  for (const OneProblem& c : cases) {
    RailwayFile file = cleanFile();
    c.spoil(file);
    CheckResult result = checked(file.bytes());
    // Exactly one finding is required, so a side effect of the damage fails the case too. The
    // assertion also guards front() below, and a failure here ends the whole test, leaving later
    // cases unrun.
    ASSERT_EQ(result.findings.size(), 1u) << c.what << "\n" << checkSummary(result, 10);
    const Finding& finding = result.findings.front();
    EXPECT_EQ(finding.kind, c.kind) << c.what;
    EXPECT_EQ(finding.rows, c.rows) << c.what;
    EXPECT_NE(finding.text.find(c.text), std::string::npos) << c.what << ": " << finding.text;
    const CheckKindRow& row = checkKindRow(c.kind);
    // The table row of each kind states which anchors its findings may have; a finding with
    // another anchor means that the table and the check have drifted apart.
    EXPECT_TRUE(row.anchorsAt(finding.anchor.kind)) << c.what << ": an anchor its row lacks";
    const std::string json = checkJson(result);
    EXPECT_NE(json.find("{\"kind\":\"" + std::string(row.key) + "\",\"severity\":\"" +
                        std::string(severityName(row.severity)) + "\",\"rows\":["),
              std::string::npos)
        << c.what << "\n"
        << json;
    EXPECT_NE(json.find(c.json), std::string::npos) << c.what << "\n" << json;
    // The exit status follows the finding's severity against the level asked for.
    EXPECT_EQ(checkExitStatus(result), kFindingsStatus) << c.what;
    // A level equal to the finding's own severity still counts it. Only a level above it, tried
    // next for findings that are not errors, brings the status back to 0.
    EXPECT_EQ(checkExitStatus(result, row.severity), kFindingsStatus) << c.what;
    if (row.severity != Severity::error) {
      EXPECT_EQ(checkExitStatus(result, Severity::error), 0) << c.what;
    }
  }
}

TEST(DataCheck, OneShortLinkOnALineIsAShortLinkAndAShortSegment) {
  RailwayFile file = cleanFile();
  // Two equal points make a link with a single distinct point, although its point count is 2.
  file.links[0].points = {{kLon, kLat}, {kLon, kLat}};
  // The second station would otherwise stand a kilometre from the only place left on the line.
  // With one node fewer, later rows move up by one: the link is on 4-5 and the line on 6-7, which
  // gives the rows {7, 6} below.
  file.nodes.pop_back();
  file.stations.pop_back();
  CheckResult result = checked(file.bytes());
  ASSERT_EQ(result.of(CheckKind::shortLink).size(), 1u) << checkSummary(result, 10);
  ASSERT_EQ(result.of(CheckKind::shortSegment).size(), 1u);
  EXPECT_EQ(result.of(CheckKind::shortSegment).front()->rows, (std::vector<int64_t>{7, 6}));
  EXPECT_EQ(result.findings.size(), 2u) << checkSummary(result, 10);
}

TEST(DataCheck, UnnamedStationsAndRoutesAreOneFindingPerCodeWithEveryRow) {
  RailwayFile file = cleanFile();
  file.nodes = {{kLon, kLat, 1, 7777}, {kLon, kLat + kKilometreOfLat, 1, 7777}};
  // Each line takes two rows, so the three lines start on rows 7, 9 and 11. The two with the
  // unlisted route code share one finding with rows {9, 11}.
  file.lines.push_back({1, 21000900, {{1, 2}}});
  file.lines.push_back({1, 21000900, {{1, 2}}});
  CheckResult result = checked(file.bytes());
  ASSERT_EQ(result.of(CheckKind::unnamedStation).size(), 1u) << checkSummary(result, 10);
  EXPECT_EQ(result.of(CheckKind::unnamedStation).front()->rows, (std::vector<int64_t>{3, 4}));
  ASSERT_EQ(result.of(CheckKind::unnamedRoute).size(), 1u);
  EXPECT_EQ(result.of(CheckKind::unnamedRoute).front()->rows, (std::vector<int64_t>{9, 11}));
}

// The same name for two routes of one operator group: railconv stops at the second track file
// with failure 10, and the check names both routes with the rows of their first lines.
TEST(DataCheck, ATrackFileNameBuiltTwiceIsWhereRailconvStops) {
  RailwayFile file = cleanFile();
  file.routes.push_back({21000500, 3, kAozoraLine});
  // The new line starts on row 9, after the first line on 7-8. The finding puts the route whose
  // file comes second first, so its rows are {9, 7}.
  file.lines.push_back({1, 21000500, {{1, 2}}});
  std::string bytes = file.bytes();
  CheckResult result = checked(bytes);
  ASSERT_EQ(result.of(CheckKind::trackFileTwice).size(), 1u) << checkSummary(result, 10);
  const Finding& twice = *result.of(CheckKind::trackFileTwice).front();
  EXPECT_EQ(twice.rows, (std::vector<int64_t>{9, 7}));
  EXPECT_NE(twice.text.find("track file 21" + kAozoraLine +
                            ".trk of route 21000500 is the file "
                            "of route 21000300 too"),
            std::string::npos)
      << twice.text;

  // The same bytes go through railconv itself, so that the stop the check foretells is compared
  // with a real one: status 10 and the same track file name in the failure line.
  MemoryRun railconv;
  railconv.files.files["rail.txt"] = bytes;
  runInMemory(railconv, "rail.txt");
  EXPECT_EQ(railconv.exitStatus, 10);
  EXPECT_NE(railconv.failureLine.find("21" + kAozoraLine + ".trk"), std::string::npos);
}

TEST(DataCheck, NamesThatDifferOnlyWhereUtf8HasNoFormAreOneFileWhereNamesAreUtf8) {
  RailwayFile file = cleanFile();
  // A lone lead byte and an unassigned code: both "_" in a UTF-8 name.
  file.routes = {{21000300, 3, kAozoraLine + "\x81"}, {21000500, 3, kAozoraLine + "\xFD"}};
  file.lines.push_back({1, 21000500, {{1, 2}}});
  CheckResult result = checked(file.bytes());
  ASSERT_EQ(result.of(CheckKind::trackFileTwice).size(), 1u) << checkSummary(result, 10);
  // The kind is the same as for names equal byte for byte, so only the wording tells the two
  // situations apart.
  EXPECT_NE(result.of(CheckKind::trackFileTwice)
                .front()
                ->text.find("are one file where file names are UTF-8"),
            std::string::npos);
}

// Such names get a kind of their own, trackFileCase, and must not appear as trackFileTwice.
// Folding has to go by whole Shift_JIS characters: 0x83 0x41 and 0x83 0x61 differ by 0x20 in the
// second byte, just as 'A' and 'a' do, yet are two different kana.
TEST(DataCheck, NamesThatDifferOnlyInLetterCaseAreOneFileOnWindows) {
  // ASCII and full-width letters fold; a trail byte that reads as a letter does not.
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"Aozora", "AOZORA", true},
      {"\x82\x60\x82\x61", "\x82\x81\x82\x82", true},  // ＡＢ, ａｂ
      {"\x83\xBF", "\x83\x9F", true},                  // α, Α
      {"\x83\x41", "\x83\x61", false},                 // ア, ャ: trail bytes 'A' and 'a'
      {"Aozora", "Aozora2", false},
  };
  for (const auto& [first, second, oneFile] : cases) {
    RailwayFile file = cleanFile();
    file.routes = {{21000300, 3, first}, {21000500, 3, second}};
    file.lines.push_back({1, 21000500, {{1, 2}}});
    CheckResult result = checked(file.bytes());
    EXPECT_EQ(result.of(CheckKind::trackFileCase).size(), oneFile ? 1u : 0u)
        << first << " / " << second << "\n"
        << checkSummary(result, 10);
    EXPECT_TRUE(result.of(CheckKind::trackFileTwice).empty());
  }
}

TEST(DataCheck, AFaultThatStopsRailconvIsTheLastFindingWithItsRow) {
  // The damage is done to the finished bytes, not to the fields of RailwayFile, because a letter
  // inside a number or a file cut short cannot be set through numeric fields.
  struct Fault {
    std::string what;
    std::function<std::string(const RailwayFile&)> bytes;
    int status;
    std::vector<int64_t> rows;
    std::string text;
  };
  const Fault faults[] = {
      {"a letter in a coordinate",
       [](const RailwayFile& f) {
         std::string bytes = f.bytes();
         size_t node = bytes.find("ND");
         // Overwriting one byte keeps the length and the row breaks, so the fault stays on the
         // first node's row, 3.
         bytes[node + 20] = 'x';
         return bytes;
       },
       64,
       {3},
       "railconv: severe (64): input conversion error, unit 10, file "},
      {"a file that ends inside the link section",
       [](const RailwayFile& f) {
         std::string bytes = f.bytes();
         // The cut falls ten bytes after the first "LK", within the link's first row, so row 5 is
         // the one reported.
         return bytes.substr(0, bytes.find("LK") + 10);
       },
       24,
       {5},
       "railconv: severe (24): end-of-file during read"},
  };
  for (const Fault& fault : faults) {
    RailwayFile file = cleanFile();
    file.nodes[0].stationCode = 7777;  // found before the fault, so kept
    CheckResult result = checked(fault.bytes(file));
    ASSERT_FALSE(result.findings.empty()) << fault.what;
    const Finding& stop = result.findings.back();
    EXPECT_EQ(stop.kind, CheckKind::stop) << fault.what;
    EXPECT_EQ(stop.rows, fault.rows) << fault.what << ": " << stop.text;
    // A search from the back limited to position 0 can match only at the start, so this tests that
    // the text begins with the expected words; what follows, such as a file name, is left open.
    EXPECT_EQ(stop.text.rfind(fault.text, 0), 0u) << fault.what << ": " << stop.text;
    // The status of the stop wins over the one for ordinary findings.
    EXPECT_EQ(checkExitStatus(result), fault.status) << fault.what;
  }
  MemoryFileSystem none;
  CheckResult missing = checkRailwayData(none, "absent.txt", Datum::tokyo);
  EXPECT_EQ(checkExitStatus(missing), 29);
  ASSERT_EQ(missing.findings.size(), 1u);
  // With no file to open, no row was reached, so the stop is the only finding and has no rows.
  EXPECT_TRUE(missing.findings[0].rows.empty());
}

TEST(DataCheck, TheReportsListEveryCheckAndEscapeWhatTheyQuote) {
  RailwayFile file = cleanFile();
  file.nodes[1].stationCode = 7777;
  // The name holds a quote, a backslash and a control byte. In the JSON the first two are escaped
  // and the control byte becomes "?".
  file.stations[0].name = "\"A\\B\x01";
  // Moving the first node to 0/0 makes a finding that quotes the ledger name of station 1001,
  // which is how the awkward name gets into the report.
  file.nodes[0].lat = 0;
  file.nodes[0].lon = 0;
  CheckResult result = checked(file.bytes());
  std::string summary = checkSummary(result, 1);
  EXPECT_NE(summary.find("unnamed stations (station codes the ledger lacks): 1\n"),
            std::string::npos)
      << summary;
  // Checks that found nothing are listed with a count of 0, so a reader can tell that they were
  // made.
  EXPECT_NE(summary.find("track file names built twice: 0\n"), std::string::npos);
  EXPECT_NE(summary.find("  row 4: station 7777 (0000007777\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85)"),
            std::string::npos)
      << summary;  // 無名駅
  std::string json = checkJson(result);
  EXPECT_NE(json.find("{\"check\":\"unnamed_stations\",\"title\":"), std::string::npos) << json;
  EXPECT_NE(json.find("\"count\":1,\"items\":[\n {\"kind\":\"unnamed_stations\",\"severity\":"
                      "\"warning\",\"rows\":[4],\"text\":\"station 7777"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("(\\\"A\\\\B?) at 0.000000, 0.000000"), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\":\"\\\"A\\\\B?\",\"position\":[0.000000,0.000000]"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"status\":5"), std::string::npos);
  // Walks the table of kinds itself, so a kind added there must also appear in the JSON, with or
  // without findings.
  for (const CheckKindRow& row : kCheckKinds) {
    EXPECT_NE(json.find("\"check\":\"" + std::string(row.key) + "\""), std::string::npos);
  }
}

}  // namespace
}  // namespace railconv
