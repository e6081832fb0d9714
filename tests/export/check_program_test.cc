// railconv-export --check run as the real program, on the bundled sample (every byte of the
// summary) and on generated and hand-made files against what railconv itself does with them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "input/record_layout.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/export/railconv_outputs.h"
#include "tests/gis/tool_run.h"
#include "textio/shift_jis_utf8.h"

namespace railconv::export_test {
namespace {

namespace fs = std::filesystem;
using gis_test::runTool;
using gis_test::ScratchFolder;
using gis_test::ToolResult;

// Starts railconv-export --check as a child process and holds its exit status, text and JSON
// against fixed expectations or against what a railconv run on the same file produces. Each test
// works in a scratch folder of its own, which is also where runCheck lets bare input names
// resolve, while the reports show the full path. The sample is compared byte for byte; generated
// files come from fixed seeds, so their findings repeat from run to run. In the comparisons
// railconv writes into a subfolder named out, apart from the input. The argument list is taken by
// value because runCheck puts the program and --check in front of it.
ToolResult runCheck(const fs::path& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {RAILCONV_EXPORT_BINARY, "--check"});
  return runTool(arguments, "", folder);
}

// One run without a level sets the reference text, and three runs with --fail-on must repeat it
// exactly. The level may change the exit status but not the report.
TEST(CheckProgram, TheSamplesSummaryAndStatus) {
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  ToolResult result = runCheck(folder.path(), {"sample.txt"});
  // No level was given, so info applies, and five warnings and one info are enough for status 5.
  EXPECT_EQ(result.status, 5) << result.err;
  // Findings belong to standard output. Standard error stays empty even though the status is not
  // 0.
  EXPECT_EQ(result.err, "");
  // The sample's findings are warnings and one info, none an error: any level but error
  // fails, and the summary is the same at every level.
  const std::pair<std::string, int> levels[] = {{"info", 5}, {"WARNING", 5}, {"error", 0}};
  // The spelling WARNING is deliberate: it shows that the real program takes a level in any letter
  // case.
  for (const auto& [level, status] : levels) {
    ToolResult at = runCheck(folder.path(), {"--fail-on", level, "sample.txt"});
    EXPECT_EQ(at.status, status) << level << at.err;
    EXPECT_EQ(at.out, result.out) << level;
  }
  // The summary lists all eleven checks, zeros included, and a detail section follows for each of
  // the six whose count is not 0. Changing a title, the order of the checks or the blank line
  // between sections breaks this comparison, so the text has to be edited here with the program.
  EXPECT_EQ(result.out,
            "check of " + (folder / "sample.txt").string() +
                "\n"
                "unnamed stations (station codes the ledger lacks): 1\n"
                "unnamed routes (line route codes the ledger lacks): 1\n"
                "references that match no link: 1\n"
                "links with fewer than two distinct points: 1\n"
                "segments with fewer than two distinct points: 1\n"
                "track file names built twice: 0\n"
                "track file names that differ only in letter case: 0\n"
                "positions outside Japan's area or at 0/0: 0\n"
                "stations more than 1 km from every line: 1\n"
                "counts within 10% of a capacity limit: 0\n"
                "faults that stop railconv: 0\n"
                "\n"
                "warning: unnamed stations (station codes the ledger lacks):\n"
                "  row 8: station 1130199 (0001130199\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85) is not "
                "in the station ledger\n"  // 無名駅
                "\n"
                "warning: unnamed routes (line route codes the ledger lacks):\n"
                "  row 56: route 22000205 of a line is not in the route ledger: track file "
                "22000205\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A.trk\n"  // 無名路線
                "\n"
                "warning: references that match no link:\n"
                "  rows 57, 56: reference 2 (keys 16 10) of a line of route 22000205 matches no "
                "link: no segment\n"
                "\n"
                "warning: links with fewer than two distinct points:\n"
                "  row 46: link 13 (keys 14 15) has 1 point, 1 distinct\n"
                "\n"
                "warning: segments with fewer than two distinct points:\n"
                "  rows 61, 60: reference 2 (keys 14 15) of a line of route 41000401: a segment "
                "of 1 distinct point\n"
                "\n"
                "info: stations more than 1 km from every line:\n"
                "  row 17: station 4140102 (\xE9\xAB\x98\xE5\x9F\x8E\xE7\x94\xBA\xE9\xA7\x85) at "
                "141.062000, 38.390500 is more than 1 km from every line\n");  // 高城町駅
  // Counted after all four runs, so a file left behind by any of them would make the distance 2 or
  // more.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "nothing but the input";
}

// The JSON gives each finding's kind, severity, rows and codes as fields of their own, and the
// level it was checked at.
TEST(CheckProgram, TheSamplesJsonGivesEachFindingsFacts) {
  // The whole JSON document is compared, so field order, line breaks and the empty items lists of
  // checks without findings are fixed here too. Numbers such as the station code are written
  // without quotes, and positions keep six decimals.
  ScratchFolder folder;
  fs::copy_file(RAILCONV_SAMPLE, folder / "sample.txt");
  // The level is given in the one-word form here, where the text test gives it as a word of its
  // own.
  ToolResult json = runCheck(folder.path(), {"--json", "--fail-on=error", "sample.txt"});
  // The sample has no finding of severity error, so this level passes. The status field inside the
  // JSON carries the same 0 as the process.
  EXPECT_EQ(json.status, 0) << json.err;
  // 無名駅, 無名路線, 高城町駅 in UTF-8.
  EXPECT_EQ(
      json.out,
      "{\"file\":\"" + (folder / "sample.txt").string() +
          "\",\"status\":0,\"fail_on\":\"error\",\"checks\":[\n"
          "{\"check\":\"unnamed_stations\",\"title\":\"unnamed stations (station codes the ledger "
          "lacks)\",\"severity\":\"warning\",\"count\":1,\"items\":[\n"
          " {\"kind\":\"unnamed_stations\",\"severity\":\"warning\",\"rows\":[8],\"text\":"
          "\"station 1130199 (0001130199\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85) is not in the "
          "station "
          "ledger\",\"station\":1130199,\"name\":"
          "\"0001130199\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85\",\"position\":[140.965000,38.317000]}]"
          "},\n"
          "{\"check\":\"unnamed_routes\",\"title\":\"unnamed routes (line route codes the ledger "
          "lacks)\",\"severity\":\"warning\",\"count\":1,\"items\":[\n"
          " {\"kind\":\"unnamed_routes\",\"severity\":\"warning\",\"rows\":[56],\"text\":\"route "
          "22000205 of a line is not in the route ledger: track file "
          "22000205\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A.trk\",\"route\":22000205,"
          "\"track_file\":\"22000205\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A.trk\"}]},\n"
          "{\"check\":\"unmatched_references\",\"title\":\"references that match no "
          "link\",\"severity\":\"warning\",\"count\":1,\"items\":[\n"
          " {\"kind\":\"unmatched_references\",\"severity\":\"warning\",\"rows\":[57,56],\"text\":"
          "\"reference 2 (keys 16 10) of a line of route 22000205 matches no link: no "
          "segment\",\"route\":22000205,\"reference\":2,\"keys\":[16,10]}]},\n"
          "{\"check\":\"short_links\",\"title\":\"links with fewer than two distinct "
          "points\",\"severity\":\"warning\",\"count\":1,\"items\":[\n"
          " {\"kind\":\"short_links\",\"severity\":\"warning\",\"rows\":[46],\"text\":\"link 13 "
          "(keys 14 15) has 1 point, 1 "
          "distinct\",\"link\":13,\"keys\":[14,15],\"points\":1,\"distinct_points\":1}]},\n"
          "{\"check\":\"short_segments\",\"title\":\"segments with fewer than two distinct "
          "points\",\"severity\":\"warning\",\"count\":1,\"items\":[\n"
          " {\"kind\":\"short_segments\",\"severity\":\"warning\",\"rows\":[61,60],\"text\":"
          "\"reference 2 (keys 14 15) of a line of route 41000401: a segment of 1 distinct "
          "point\",\"route\":41000401,\"reference\":2,\"keys\":[14,15],\"distinct_points\":1}]},\n"
          "{\"check\":\"track_files_twice\",\"title\":\"track file names built "
          "twice\",\"severity\":\"error\",\"count\":0,\"items\":[]},\n"
          "{\"check\":\"track_files_case\",\"title\":\"track file names that differ only in letter "
          "case\",\"severity\":\"error\",\"count\":0,\"items\":[]},\n"
          "{\"check\":\"outlying_positions\",\"title\":\"positions outside Japan's area or at "
          "0/0\",\"severity\":\"warning\",\"count\":0,\"items\":[]},\n"
          "{\"check\":\"stations_far_from_lines\",\"title\":\"stations more than 1 km from every "
          "line\",\"severity\":\"info\",\"count\":1,\"items\":[\n"
          " {\"kind\":\"stations_far_from_lines\",\"severity\":\"info\",\"rows\":[17],\"text\":"
          "\"station 4140102 (\xE9\xAB\x98\xE5\x9F\x8E\xE7\x94\xBA\xE9\xA7\x85) at 141.062000, "
          "38.390500 is more than 1 km from every "
          "line\",\"station\":4140102,\"name\":"
          "\"\xE9\xAB\x98\xE5\x9F\x8E\xE7\x94\xBA\xE9\xA7\x85\",\"position\":[141.062000,38.390500]"
          "}]},\n"
          "{\"check\":\"near_capacity\",\"title\":\"counts within 10% of a capacity "
          "limit\",\"severity\":\"info\",\"count\":0,\"items\":[]},\n"
          "{\"check\":\"stops\",\"title\":\"faults that stop "
          "railconv\",\"severity\":\"error\",\"count\":0,\"items\":[]}\n"
          "]}\n");
}

// Takes the unnamed stations and routes from railconv's own output and looks for each in the
// check's JSON. Nothing is expected by name, so another seed would do as long as its data holds at
// least one of both kinds.
TEST(CheckProgram, AGeneratedFileReportsEveryUnnamedStationAndRouteThatRailconvWrites) {
  ScratchFolder folder;
  fs::path input = folder / "rail.txt";
  ToolResult made =
      runTool({RAILGEN_BINARY, "--seed", "11", "--scale", "0.02", "--out", input.string()});
  ASSERT_EQ(made.status, 0) << made.err;
  ToolResult json = runCheck(folder.path(), {"--json", "rail.txt"});
  // Unnamed stations and routes are warnings, which fail at the default level, so 5 is the right
  // status for a file that railconv converts without stopping.
  ASSERT_EQ(json.status, 5) << json.err;
  fs::create_directory(folder / "out");
  RailconvOutputs railconv = runRailconv(folder / "out", input.string());
  // The comparison below reads railconv's stations and tracks, so it makes sense only after a run
  // that ended well.
  ASSERT_EQ(railconv.status, 0) << railconv.errors;

  // These are Shift_JIS bytes, the encoding of the station labels, whereas the track names further
  // down are matched in UTF-8. With the wrong encoding nothing would be found and the count check
  // after the loop would fail.
  const std::string unnamedStation = "\x96\xB3\x96\xBC\x89\x77";  // 無名駅
  size_t stations = 0;
  for (const PotStation& station : railconv.stations) {
    size_t at = station.label.find(unnamedStation);
    if (at == std::string::npos) continue;
    ++stations;
    // "0001130199無名駅": the code in ten digits.
    std::string code = std::to_string(std::stoll(station.label.substr(0, at)));
    // The number conversion drops the zeros in front, so 0001130199 becomes 1130199 as the JSON
    // text has it. The space and bracket after the code keep 113019 from matching 1130199.
    EXPECT_NE(json.out.find("\"text\":\"station " + code + " ("), std::string::npos) << code;
  }
  // Without this the test would pass on a file that has no unnamed station, since the loop would
  // then check nothing.
  EXPECT_GT(stations, 0u);
  const std::string unnamedRoute = "\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A";  // 無名路線
  size_t routes = 0;
  for (const auto& [name, segments] : railconv.tracks) {
    if (name.find(unnamedRoute) == std::string::npos) continue;
    ++routes;
    // The closing quote and brace tie the match to the full file name as the last field of its
    // item.
    EXPECT_NE(json.out.find("\"track_file\":\"" + name + "\"}"), std::string::npos) << name;
  }
  EXPECT_GT(routes, 0u);
  // The loop shows that no route is missing from the report; the equal count shows that none is
  // there in excess. The comma after the number keeps a count of 1 from matching 12.
  EXPECT_NE(json.out.find("\"check\":\"unnamed_routes\",\"title\":\"unnamed routes (line route "
                          "codes the ledger lacks)\",\"severity\":\"warning\",\"count\":" +
                          std::to_string(routes) + ","),
            std::string::npos);
}

// Builds the smallest clash by hand: two lines on the same link whose routes lead to one track
// file name. railconv must stop at the second file, and the check must report the same clash
// without stopping.
TEST(CheckProgram, ATrackFileBuiltTwiceIsRailconvsFailure10) {
  ScratchFolder folder;
  e2e::RailwayFile file;
  file.nodes = {{140 * 36000, 38 * 36000, 1, 1001}};
  // The two points differ by 300 in the second coordinate, so the link has two distinct points and
  // gives both lines a real segment to write.
  file.links = {{1, 2, {{140 * 36000, 38 * 36000}, {140 * 36000, 38 * 36000 + 300}}}};
  file.lines = {{1, 21000300, {{1, 2}}}, {1, 21000500, {{1, 2}}}};
  file.stations = {{1001, e2e::kAozoraStation}};
  // The file name is made of the first two digits of the code and the route's name. Codes 21000300
  // and 21000500 with one name therefore both give 21青空線.trk.
  file.routes = {{21000300, 3, e2e::kAozoraLine}, {21000500, 3, e2e::kAozoraLine}};
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before railconv and the check read them.
  std::ofstream(folder / "rail.txt", std::ios::binary) << file.bytes();
  fs::create_directory(folder / "out");
  RailconvOutputs railconv = runRailconv(folder / "out", (folder / "rail.txt").string());
  EXPECT_EQ(railconv.status, 10);
  const std::string track = "21\xE9\x9D\x92\xE7\xA9\xBA\xE7\xB7\x9A.trk";  // 21青空線.trk
  EXPECT_NE(railconv.errors.find(track), std::string::npos) << railconv.errors;
  ToolResult result = runCheck(folder.path(), {"rail.txt"});
  // The clash is a finding of severity error for the check, so the status is 5 and not the 10 with
  // which railconv itself stops.
  EXPECT_EQ(result.status, 5);
  EXPECT_NE(result.out.find("track file names built twice: 1\n"), std::string::npos);
  // The finding is put on the second route, 21000500, and names 21000300 as the first owner of the
  // file, which follows the order of the two lines in the input.
  EXPECT_NE(result.out.find("  rows 8, 6: track file " + track +
                            " of route 21000500 is the file of route 21000300 too: railconv "
                            "stops here with failure 10\n"),
            std::string::npos)
      << result.out;
}

// A generated file in which base routes of one operator group are given the name of another:
// railconv stops with failure 10 at the first track file built twice, and that is the check's
// first finding of its kind.
TEST(CheckProgram, AGeneratedFileWithANameGivenTwiceReportsRailconvsFailure10First) {
  // The generated file is edited in place at byte level: route rows are located by their tag, and
  // the name field of one route is copied over that of five others. The name railconv fails on is
  // then cut out of its message and compared with the first item of the check.
  ScratchFolder folder;
  fs::path made = folder / "made.txt";
  ToolResult generated =
      runTool({RAILGEN_BINARY, "--seed", "12", "--scale", "0.02", "--out", made.string()});
  ASSERT_EQ(generated.status, 0) << generated.err;
  std::string bytes = gis_test::readFileBytes(made);
  // Route rows: the record's tag, then the code and the name in their columns.
  // Seed 12 gives operator group 15 seven base routes (codes 15NNNN00).
  constexpr auto kCode = record_layout::kRouteRecord[record_layout::RouteField::code];
  constexpr auto kName = record_layout::kRouteRecord[record_layout::RouteField::name];
  // The newline in front anchors the tag to the start of a row, so the same characters inside a
  // row are not taken for a route.
  const std::string routeStart = "\n" + std::string(record_layout::kRouteRecord.tag);
  std::vector<size_t> baseRoutes;
  for (size_t at = bytes.find(routeStart); at != std::string::npos;
       at = bytes.find(routeStart, at + 1)) {
    // The match sits on the newline, so the row begins one byte later and the column offsets count
    // from there. Converting to a number and back drops any padding, which lets the length test
    // below work on the bare digits.
    std::string code =
        std::to_string(std::stoll(bytes.substr(at + 1 + kCode.offset(), kCode.width)));
    // A code such as 15000300 passes; 15000301 does not, for its last two digits are not 00, and
    // neither does a shorter code that happens to begin with 15.
    if (code.size() == 8 && code.starts_with("15") && code.ends_with("00")) {
      baseRoutes.push_back(at + 1);
    }
  }
  // Rows 0 to 5 are used below. Requiring at least seven also confirms what is expected of seed
  // 12, so a change in the generator shows here and not as an index out of range.
  ASSERT_GT(baseRoutes.size(), 6u);
  const std::string name = bytes.substr(baseRoutes[0] + kName.offset(), kName.width);
  // Source and target have the same width, so the file keeps its length and the row positions
  // collected earlier stay valid. Copying the raw field also avoids any conversion of its
  // encoding.
  for (size_t i = 1; i <= 5; ++i) bytes.replace(baseRoutes[i] + kName.offset(), kName.width, name);
  std::ofstream(folder / "rail.txt", std::ios::binary) << bytes;

  fs::create_directory(folder / "out");
  RailconvOutputs railconv = runRailconv(folder / "out", (folder / "rail.txt").string());
  // The lines after this take the message of failure 10 apart, so another outcome has to end the
  // test here.
  ASSERT_EQ(railconv.status, 10) << railconv.errors;
  // "... file /path/out/NAME.trk": the track file railconv could not create.
  std::string failed = railconv.errors.substr(railconv.errors.rfind('/') + 1);
  while (!failed.empty() && (failed.back() == '\n' || failed.back() == '\r')) failed.pop_back();
  ToolResult json = runCheck(folder.path(), {"--json", "rail.txt"});
  EXPECT_EQ(json.status, 5);
  size_t twice = json.out.find("{\"check\":\"track_files_twice\"");
  ASSERT_NE(twice, std::string::npos);
  const std::string itemStart = "\"text\":\"track file ";
  // The search starts at the section of this check, so the hit is its first item. Texts of unnamed
  // routes mention a track file as well, but they do not begin with those words.
  size_t firstItem = json.out.find(itemStart, twice);
  ASSERT_NE(firstItem, std::string::npos) << json.out.substr(twice, 400);
  // One character more than the name is compared, and it must be a space. A longer file name that
  // merely begins with the expected one is thereby refused.
  EXPECT_EQ(json.out.substr(firstItem + itemStart.size(), failed.size() + 1), failed + " ")
      << json.out.substr(twice, 400);
}

// Covers the runs that end with a status other than 5: a fault that stops railconv keeps
// railconv's own number, and a wrong command line gives 2.
TEST(CheckProgram, StopsAndUsageErrors) {
  ScratchFolder folder;
  ToolResult missing = runCheck(folder.path(), {"absent.txt"});
  EXPECT_EQ(missing.status, 29);
  EXPECT_EQ(missing.err, "railconv-export: severe (29): file not found, unit 10, file " +
                             (folder / "absent.txt").string() + "\n");
  // A report still appears on standard output when the input cannot be opened, with the fault
  // counted among the stops.
  EXPECT_NE(missing.out.find("faults that stop railconv: 1\n"), std::string::npos);
  // The first element names its type so that the type of the list can be deduced; the other two
  // are plain braces that convert to it. They stand for no input, two inputs and an option without
  // input.
  for (std::vector<std::string> wrong :
       {std::vector<std::string>{}, {"a.txt", "b.txt"}, {"--json"}}) {
    ToolResult usage = runCheck(folder.path(), wrong);
    // None of these files exists, so status 2 instead of 29 shows that the words are judged before
    // an input is opened.
    EXPECT_EQ(usage.status, 2) << usage.err;
    EXPECT_NE(usage.err.find("Usage: railconv-export"), std::string::npos);
  }
  // Calls runTool directly because runCheck would add the --check whose absence is being tested.
  ToolResult jsonAlone =
      runTool({RAILCONV_EXPORT_BINARY, "--json", "a.txt", "b.gpkg"}, "", folder.path());
  EXPECT_EQ(jsonAlone.status, 2);
  EXPECT_NE(jsonAlone.err.find("--json goes with --check"), std::string::npos);
}

}  // namespace
}  // namespace railconv::export_test
