// The words of railconv-export's command line: what each option sets and which lines are
// usage errors.
#include "app/railconv-export/export_command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/railconv-export/map_formats.h"
#include "gis/export_formats.h"

namespace railconv {
namespace {

// Feeds lists of words to interpretExportCommandLine inside the test process and examines the
// action, options, texts and exit status that come back. The named inputs and outputs are not
// created, since this step works on the words alone. Most tests run a table of cases through one
// loop: a correct line yields an action with filled options, a wrong one yields usageError with
// its message. This helper lets a case be written as a braced list; the views in it point at
// string literals, which outlive the call.
ExportCommandLine interpret(std::vector<std::string_view> words) {
  return interpretExportCommandLine(words);
}

// Each row gives a line and the five options it should lead to, so an option that disturbs another
// shows as well. Options stand before, between and after the two names, with values as separate
// words or after an equals sign.
TEST(ExportCommandLine, OptionsSetWhatTheySay) {
  struct Case {
    std::vector<std::string_view> words;
    std::string format;
    CrsChoice crs;
    // Empty means that no --datum was given. The datum finally used for the input is held in
    // another field, which the next test looks at.
    std::optional<Datum> datum;
    bool overwrite;
    bool quiet;
  };
  // ESRI Shapefile is a single word with a space in it, as a shell passes a quoted argument. In
  // the last row -f comes twice and the later value, KML, wins.
  const std::vector<Case> cases = {
      {{"in.txt", "out.gpkg"}, "", CrsChoice::wgs84, {}, false, false},
      {{"-f", "GPKG", "in.txt", "out"}, "GPKG", CrsChoice::wgs84, {}, false, false},
      {{"--format", "ESRI Shapefile", "in.txt", "out"},
       "ESRI Shapefile",
       CrsChoice::wgs84,
       {},
       false,
       false},
      {{"--format=KML", "in.txt", "out"}, "KML", CrsChoice::wgs84, {}, false, false},
      {{"in.txt", "--crs", "native", "out"}, "", CrsChoice::native, {}, false, false},
      {{"--crs=wgs84", "--datum", "tokyo", "in2K.txt", "out"},
       "",
       CrsChoice::wgs84,
       Datum::tokyo,
       false,
       false},
      {{"--datum=wgs84", "in.txt", "out"}, "", CrsChoice::wgs84, Datum::wgs84, false, false},
      {{"--overwrite", "-q", "in.txt", "out"}, "", CrsChoice::wgs84, {}, true, true},
      {{"--quiet", "-f", "GPX", "-f", "KML", "in.txt", "out"},
       "KML",
       CrsChoice::wgs84,
       {},
       false,
       true},
  };
  // The row number goes into the messages because several rows begin with the same word.
  for (size_t row = 0; row < cases.size(); ++row) {
    const Case& c = cases[row];
    ExportCommandLine line = interpret(c.words);
    // Options are worth comparing only when the line was accepted, so a refused line ends the test
    // and shows its error text.
    ASSERT_EQ(line.action, ExportAction::exportNetwork) << "row " << row << line.standardError;
    EXPECT_EQ(line.options.format, c.format) << "row " << row;
    EXPECT_EQ(line.options.crs, c.crs) << "row " << row;
    EXPECT_EQ(line.options.datum, c.datum) << "row " << row;
    EXPECT_EQ(line.options.overwrite, c.overwrite) << "row " << row;
    EXPECT_EQ(line.options.quiet, c.quiet) << "row " << row;
  }
}

TEST(ExportCommandLine, DecidesTheInputsDatumOnceTheFileIsNamed) {
  struct Case {
    std::vector<std::string_view> words;
    Datum datum;
  };
  // The name in2K.txt alone selects wgs84, in a folder or not, and other names fall back to tokyo.
  // An explicit --datum overrides the name in both directions, as the third and fourth rows show.
  const Case cases[] = {
      {{"in.txt", "out.gpkg"}, Datum::tokyo},
      {{"data/in2K.txt", "out.gpkg"}, Datum::wgs84},
      {{"in2K.txt", "out.gpkg", "--datum", "tokyo"}, Datum::tokyo},
      {{"--check", "--datum=wgs84", "in.txt"}, Datum::wgs84},
  };
  for (const Case& c : cases) {
    ExportCommandLine line = interpret(c.words);
    // The table mixes exports with a check, so the test excludes a usage error and does not ask
    // for one particular action.
    ASSERT_NE(line.action, ExportAction::usageError) << c.words[0] << line.standardError;
    EXPECT_EQ(line.options.inputDatum, c.datum) << c.words[0];
  }
}

// Size and title are looked at through mapOptionsOf, which fills in what the command line left
// open.
TEST(ExportCommandLine, MapSizeAndTitle) {
  ExportCommandLine plain = interpret({"dir/in.txt", "map.svg"});
  // Compared with a default MapSize and not with a number, so the test follows a change of the
  // default width.
  EXPECT_EQ(plain.options.mapSize.width, MapSize{}.width);
  EXPECT_EQ(mapOptionsOf(plain.options).title, "in.txt") << "the input's name, without its folder";
  // The angle brackets in the title must come through unchanged at this stage, although they are
  // markup characters in the SVG or HTML that is written later.
  ExportCommandLine chosen =
      interpret({"--size", "2400x1500", "--title", "Sendai <2026>", "in.txt", "map.html"});
  EXPECT_EQ(chosen.action, ExportAction::exportNetwork);
  MapOptions map = mapOptionsOf(chosen.options);
  EXPECT_EQ(map.size.width, 2400);
  EXPECT_EQ(map.size.height, 1500);
  EXPECT_EQ(map.title, "Sendai <2026>");
  // An empty title after the equals sign counts as a title that was given, so it stays empty and
  // is not replaced by the input's name in.txt.
  EXPECT_EQ(
      mapOptionsOf(interpret({"--size=300x200", "--title=", "in.txt", "m.svg"}).options).title, "");
}

TEST(ExportCommandLine, LayersAndPrecision) {
  using enum NetworkLayer;
  ExportCommandLine plain = interpret({"in.txt", "out.geojson"});
  EXPECT_EQ(plain.options.write.layers, (std::vector{stations, routes, lines, links}));
  // This flag tells a default from a request. Naming all four layers gives the same list as naming
  // none, so the list alone could not show which happened.
  EXPECT_FALSE(plain.options.layersGiven);
  EXPECT_EQ(plain.options.write.coordinatePrecision, 7);
  EXPECT_FALSE(plain.options.precisionGiven);
  struct Case {
    std::vector<std::string_view> words;
    std::vector<NetworkLayer> layers;
    int precision;
  };
  // Rows that leave out --precision expect the default of 7, and rows that leave out --layers
  // expect all four. The value 15 is the highest allowed; 0 and 16 are refused in the table of
  // usage errors.
  const std::vector<Case> cases = {
      {{"--layers", "routes", "in.txt", "out.gpx"}, {routes}, 7},
      // Written in the network's order, whatever the order given.
      {{"--layers=links,stations", "in.txt", "out.shp"}, {stations, links}, 7},
      {{"--precision", "5", "--layers", "stations,routes,lines,links", "in.txt", "o.geojson"},
       {stations, routes, lines, links},
       5},
      {{"--precision=15", "in.txt", "o.geojsonl"}, {stations, routes, lines, links}, 15},
  };
  for (const Case& c : cases) {
    ExportCommandLine line = interpret(c.words);
    ASSERT_EQ(line.action, ExportAction::exportNetwork) << c.words[0] << line.standardError;
    EXPECT_EQ(line.options.write.layers, c.layers) << c.words[0];
    EXPECT_EQ(line.options.write.coordinatePrecision, c.precision) << c.words[0];
  }
}

TEST(ExportCommandLine, NamesComeAsGivenAndDashDashEndsTheOptions) {
  // Both names begin with dashes and would otherwise be read as options. The -q before the double
  // dash is still taken as one.
  ExportCommandLine line = interpret({"-q", "--", "-in.txt", "--out.gpkg"});
  ASSERT_EQ(line.action, ExportAction::exportNetwork) << line.standardError;
  EXPECT_EQ(line.options.railwayDataFile, "-in.txt");
  EXPECT_EQ(line.options.output, "--out.gpkg");
  // A single dash is not an option but a name, and it is handed on as it stands.
  line = interpret({"-", "dir/out.gpkg"});
  EXPECT_EQ(line.options.railwayDataFile, "-");
}

// As getopt_long reads them: short options run together, a short option's value in the same
// word, values in any case.
TEST(ExportCommandLine, ShortOptionsBundleAndValuesTakeAnyCase) {
  using enum NetworkLayer;
  struct Case {
    std::vector<std::string_view> words;
    std::string format;
    bool quiet;
    CrsChoice crs;
    std::optional<Datum> datum;
    std::vector<NetworkLayer> layers;
  };
  // The layers expected of each row that has no --layers.
  const std::vector<NetworkLayer> all = {stations, routes, lines, links};
  // The option -f takes the rest of its word as value, or the next word if nothing is left. So -qf
  // GPKG is quiet with format GPKG, while -fq is format q and not quiet. In the fifth row the last
  // -q is the value of -f, and quiet comes from the earlier one. That q passes as a format shows
  // that names are not looked up at this stage.
  const std::vector<Case> cases = {
      {{"-qf", "GPKG", "in.txt", "out"}, "GPKG", true, CrsChoice::wgs84, {}, all},
      {{"-fGPKG", "in.txt", "out"}, "GPKG", false, CrsChoice::wgs84, {}, all},
      {{"-qfESRI Shapefile", "in.txt", "out"}, "ESRI Shapefile", true, CrsChoice::wgs84, {}, all},
      {{"-fq", "in.txt", "out"}, "q", false, CrsChoice::wgs84, {}, all},
      {{"in.txt", "-q", "out", "-f", "-q"}, "-q", true, CrsChoice::wgs84, {}, all},
      {{"--crs", "NATIVE", "--datum=Tokyo", "in.txt", "out"},
       "",
       false,
       CrsChoice::native,
       Datum::tokyo,
       all},
      {{"--crs=Wgs84", "--datum", "WGS84", "in.txt", "out"},
       "",
       false,
       CrsChoice::wgs84,
       Datum::wgs84,
       all},
      {{"--layers", "Routes,STATIONS", "in.txt", "out"},
       "",
       false,
       CrsChoice::wgs84,
       {},
       {stations, routes}},
  };
  for (const Case& c : cases) {
    ExportCommandLine line = interpret(c.words);
    ASSERT_EQ(line.action, ExportAction::exportNetwork) << c.words[0] << line.standardError;
    // The format is kept letter for letter, unlike the datum, crs and layer names, which are
    // matched in any case.
    EXPECT_EQ(line.options.format, c.format) << c.words[0];
    EXPECT_EQ(line.options.quiet, c.quiet) << c.words[0];
    EXPECT_EQ(line.options.crs, c.crs) << c.words[0];
    EXPECT_EQ(line.options.datum, c.datum) << c.words[0];
    EXPECT_EQ(line.options.write.layers, c.layers) << c.words[0];
  }
}

TEST(ExportCommandLine, CheckTakesTheLevelToFailOn) {
  struct Case {
    std::vector<std::string_view> words;
    Severity level;
  };
  // Without --fail-on the level is info, the strictest one. The third row puts --fail-on and
  // --json ahead of --check, so their validity cannot be decided until the whole line has been
  // read.
  const std::vector<Case> cases = {
      {{"--check", "in.txt"}, Severity::info},
      {{"--check", "--fail-on", "warning", "in.txt"}, Severity::warning},
      {{"--fail-on=ERROR", "--json", "--check", "in.txt"}, Severity::error},
      {{"--check", "--fail-on", "Info", "in.txt"}, Severity::info},
  };
  for (const Case& c : cases) {
    ExportCommandLine line = interpret(c.words);
    // The second word labels the failure because three of the four rows begin with --check. Each
    // row has at least two words, so the index is valid.
    ASSERT_EQ(line.action, ExportAction::checkData) << c.words[1] << line.standardError;
    EXPECT_EQ(line.options.failOn, c.level) << c.words[1];
  }
}

// --help is made from the option table and the format rows: every option with its names and
// value, every format with its extensions, within 79 columns.
TEST(ExportCommandLine, HelpShowsEveryOptionAndFormatOfTheTables) {
  // The expected pieces are built from the same tables as the help, so a new option or format is
  // covered without a change here.
  const std::string help = interpret({"-h"}).standardOutput;
  ASSERT_TRUE(help.starts_with("Usage: railconv-export [options]")) << help;
  for (const ExportOptionRow& row : exportOptionTable()) {
    std::string names = "\n  ";
    // A short name of 0 marks an option that has just its long form.
    if (row.shortName != 0) names += std::string("-") + row.shortName + ", ";
    names += row.name;
    if (!row.argument.empty()) names += " " + std::string(row.argument);
    // The two spaces at the end require that the description column follows directly. An option
    // whose value is missing from the table would otherwise still match by its beginning.
    EXPECT_NE(help.find(names + "  "), std::string::npos) << names;
  }
  // Two sources are joined: the formats written through GDAL and the maps the program draws
  // itself. The help has to show both.
  std::vector<ExportFormat> formats = gdalFormatRows();
  for (const ExportFormat& own : mapFormats()) formats.push_back(own);
  for (const ExportFormat& format : formats) {
    std::string extensions;
    for (const std::string& extension : format.extensions) extensions += " " + extension;
    // The space after the name keeps GeoJSON from matching the row of GeoJSONSeq.
    size_t at = help.find("\n  " + format.name + " ");
    // The position is the starting point of the next search, so a format that is not found must
    // end the test.
    ASSERT_NE(at, std::string::npos) << format.name;
    EXPECT_NE(help.find(extensions, at), std::string::npos) << format.name;
  }
  // One row is fixed in full, which pins the column widths and the list of map options that the
  // loops above leave open.
  EXPECT_NE(
      help.find("\n  SVG             .svg             stations, routes; --size, --title, --lang\n"),
      std::string::npos)
      << help;
  size_t start = 0;
  // Walks from newline to newline; the difference of the two positions is the length of a line
  // without its newline, and the next line starts one past it.
  for (size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(ExportCommandLine, InformationOptionsStandAlone) {
  // --formats is an action of its own, whereas --help comes back as showText with the text already
  // in standardOutput.
  EXPECT_EQ(interpret({"--formats"}).action, ExportAction::listFormats);
  ExportCommandLine help = interpret({"--help"});
  EXPECT_EQ(help.action, ExportAction::showText);
  EXPECT_TRUE(help.standardOutput.starts_with("Usage: railconv-export [options]"));
  ExportCommandLine version = interpret({"--version"});
  // Just the beginning and the final newline are tested, so a new version number does not break
  // this.
  EXPECT_TRUE(version.standardOutput.starts_with("railconv-export "));
  EXPECT_TRUE(version.standardOutput.ends_with("\n"));
  EXPECT_EQ(help.exitStatus, 0);
}

TEST(ExportCommandLine, UsageErrorsSayWhatIsWrong) {
  // Each entry holds the problem alone; the rest of the message is added below. A bundle such as
  // -qx names the letter at fault, -x. Shortened long names such as --form are refused, although
  // getopt_long would accept them. A comma at the end of --layers counts as an empty name, and
  // naming a layer twice is an error too.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{}, "RAILWAY_DATA_FILE and OUTPUT are both needed"},
      {{"in.txt"}, "RAILWAY_DATA_FILE and OUTPUT are both needed"},
      {{"in.txt", "out", "more"}, "unexpected argument 'more'"},
      {{"-x", "in.txt", "out"}, "unrecognized option '-x'"},
      {{"--overwrite=yes", "in.txt", "out"}, "unrecognized option '--overwrite=yes'"},
      {{"in.txt", "out", "-f"}, "option '-f' needs a value"},
      {{"-f", "", "in.txt", "out"}, "the format name is empty"},
      {{"--crs", "tokyo", "in.txt", "out"}, "--crs takes wgs84 or native, not 'tokyo'"},
      {{"--datum=jgd2000", "in.txt", "out"}, "--datum takes tokyo or wgs84, not 'jgd2000'"},
      {{"--help", "--version"}, "--formats, --help and --version stand alone"},
      {{"--formats", "in.txt", "out"}, "--formats, --help and --version stand alone"},
      {{"-q", "--help"}, "--formats, --help and --version stand alone"},
      {{"-qh"}, "--formats, --help and --version stand alone"},
      {{"-h", "--formats"}, "--formats, --help and --version stand alone"},
      {{"-qx", "in.txt", "out"}, "unrecognized option '-x'"},
      {{"--form", "GPKG", "in.txt", "out"}, "unrecognized option '--form'"},
      {{"in.txt", "out", "-qf"}, "option '-f' needs a value"},
      {{"in.txt", "out", "--format"}, "option '--format' needs a value"},
      {{"--fail-on", "warning", "in.txt", "out"}, "--fail-on goes with --check"},
      {{"--check", "--fail-on=fatal", "in.txt"},
       "--fail-on takes error, warning or info, not 'fatal'"},
      {{"--crs", "Tokyo", "in.txt", "out"}, "--crs takes wgs84 or native, not 'Tokyo'"},
      {{"--size", "800", "in.txt", "out.svg"},
       "--size takes WIDTHxHEIGHT in pixels, 200 to 16000 a side, not '800'"},
      {{"--size=100x100", "in.txt", "out.svg"},
       "--size takes WIDTHxHEIGHT in pixels, 200 to 16000 a side, not '100x100'"},
      {{"in.txt", "out.svg", "--title"}, "option '--title' needs a value"},
      {{"--layers", "trains", "in.txt", "out"},
       "--layers takes names of stations, routes, lines, links separated by commas, not 'trains'"},
      {{"--layers=routes,routes", "in.txt", "out"},
       "--layers takes names of stations, routes, lines, links separated by commas, not "
       "'routes,routes'"},
      {{"--layers=", "in.txt", "out"},
       "--layers takes names of stations, routes, lines, links separated by commas, not ''"},
      {{"--layers=routes,", "in.txt", "out"},
       "--layers takes names of stations, routes, lines, links separated by commas, not "
       "'routes,'"},
      {{"--precision", "0", "in.txt", "out"},
       "--precision takes the decimals of a coordinate, 1 to 15, not '0'"},
      {{"--precision=16", "in.txt", "out"},
       "--precision takes the decimals of a coordinate, 1 to 15, not '16'"},
      {{"--precision=-3", "in.txt", "out"},
       "--precision takes the decimals of a coordinate, 1 to 15, not '-3'"},
  };
  for (const auto& [words, problem] : cases) {
    ExportCommandLine line = interpret(words);
    // The whole line goes into the messages, because many rows share their first word and the
    // first row has none.
    std::string shown;
    for (std::string_view word : words) shown += std::string(word) + " ";
    EXPECT_EQ(line.action, ExportAction::usageError) << shown;
    EXPECT_EQ(line.exitStatus, 2) << shown;
    // The expected text is built with the program's own exportUsageError, so the table need not
    // repeat the frame around each problem. The check after the loop fixes the end of that frame
    // once.
    EXPECT_EQ(line.standardError, exportUsageError(problem)) << shown;
  }
  EXPECT_TRUE(
      exportUsageError("x").ends_with("Try 'railconv-export --help' for more information.\n"));
}

}  // namespace
}  // namespace railconv
