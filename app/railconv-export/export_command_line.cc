/*
 * Turns the words of the command line into an ExportCommandLine: options to run with, a text to
 * show, or a usage error with its exit status. The table kOptions drives it: ArgumentReader looks
 * up each option there and calls the row's setter, which stores the value or explains its refusal,
 * and exportHelpText prints the same rows. Reading stops at the first bad option, while rules
 * between options wait until the last word is read. formatMisfit is a separate step for when the
 * format is known, and it needs options that the reader has completed, the input's datum included.
 */
#include "app/railconv-export/export_command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "app/railconv-export/export_build.h"
#include "app/railconv/command_line.h"
#include "messages/messages.h"
#include "network/datum.h"

#ifndef RAILCONV_VERSION
#error "RAILCONV_VERSION must be defined by the build (the project version)"
#endif

namespace railconv {
namespace {

// Shared by --help and the usage errors. The text ends in a newline, and the callers count on
// that.
std::string usageLines() {
  return tr(
      "Usage: railconv-export [options] RAILWAY_DATA_FILE OUTPUT\n"
      "       railconv-export --check [--json] [--fail-on LEVEL] RAILWAY_DATA_FILE\n"
      "       railconv-export --formats | --help | --version\n");
}

// --help's width: the option column, then the help text, each line at most kHelpWidth.
constexpr size_t kHelpColumn = 21;
constexpr size_t kHelpWidth = 79;

// Decimals of a GeoJSON coordinate: 1 (some 10 km) to 15 (what a double holds).
constexpr int kMinPrecision = 1;
// The help text of --precision in kOptions spells out 1 to 15, so a change of this range has to be
// made there too.
constexpr int kMaxPrecision = 15;

// --simplify's distance: above 0, at most 100 km (a line of its two ends long before that).
constexpr double kMaxSimplifyMetres = 100000;

// --max-points and --max-features: at most a billion, more than any network holds.
constexpr int64_t kMaxLimit = 1000000000;

// --max-bytes: at most a petabyte, more than any file system takes in one file.
constexpr int64_t kMaxBytes = 1000000000000000;

// Option values are read in any case, as their names are written in lower case.
std::string lowerCase(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values other than EOF, and char may be signed: a byte
  // of Japanese text such as 0xE9 would arrive negative without the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "stations,routes": each layer once, in the order written (the network's order).
std::optional<std::vector<NetworkLayer>> layerList(std::string_view text) {
  // One flag for each layer, indexed by the enum's value, so the values of NetworkLayer have to
  // run from 0 to below the number of layers that allNetworkLayers() gives.
  std::vector<bool> named(allNetworkLayers().size(), false);
  const std::string lower = lowerCase(text);
  const std::string_view names = lower;
  size_t start = 0;
  while (true) {
    size_t comma = names.find(',', start);
    // Without a further comma, `comma` is npos and npos - start is longer than the rest, which
    // substr cuts at the end. In "stations,routes" the first turn takes the 8 characters before
    // the comma, the second all from position 9.
    std::optional<NetworkLayer> layer = networkLayerNamed(names.substr(start, comma - start));
    // An unknown name or a layer named twice refuses the whole list, so "routes,routes" is an
    // error and not one layer.
    if (!layer || named[static_cast<size_t>(*layer)]) return std::nullopt;
    named[static_cast<size_t>(*layer)] = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Collected from the flags, so "routes,stations" and "stations,routes" give the same list.
  std::vector<NetworkLayer> layers;
  for (NetworkLayer layer : allNetworkLayers()) {
    if (named[static_cast<size_t>(layer)]) layers.push_back(layer);
  }
  return layers;
}

// Reads one or two digits by hand, so a sign, a space or a decimal point is refused. "12" becomes
// 1, then 1 * 10 + 2 = 12, and "07" gives 7; "0" and "16" are out of range. The limit of two
// characters also rules out an overflow.
std::optional<int> decimalsOf(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kMinPrecision || value > kMaxPrecision) return std::nullopt;
  return value;
}

// "10", "2.5": a plain decimal number of metres, above 0 and at most kMaxSimplifyMetres.
std::optional<double> metresOf(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // A digit has to come first because from_chars would also take "inf", "nan" and "-5". This
  // refuses ".5" as well, which has to be written "0.5".
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // The fixed format reads no exponent: of "1e3" it takes the 1 and stops at the e, so `stop` is
  // not `end` and the value is refused. "10m" fails the same way.
  auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !(value > 0) || value > kMaxSimplifyMetres) {
    return std::nullopt;
  }
  return value;
}

// Returns false for the setter to pass on, so that a refusal is one return statement. A setter
// either stores its value and returns true, or fills `problem` and returns false, and
// ArgumentReader makes the usage error from that text.
bool refuse(std::string& problem, std::string text) {
  problem = std::move(text);
  return false;
}

// What each option sets; a refused value is the usage error it returns.
namespace set {

// The name is kept as typed and is not looked up here, so a name that no format has gets past this
// setter. Only an empty value, as from "--format=", is refused.
bool format(std::string_view value, ExportCommandLine& line, std::string& problem) {
  if (value.empty()) return refuse(problem, tr("the format name is empty"));
  line.options.format = std::string(value);
  return true;
}

bool crs(std::string_view value, ExportCommandLine& line, std::string& problem) {
  // The lower-case copy serves the comparison alone; a refusal quotes the value as it was typed.
  const std::string choice = lowerCase(value);
  if (choice == "wgs84") {
    line.options.crs = CrsChoice::wgs84;
  } else if (choice == "native") {
    line.options.crs = CrsChoice::native;
  } else {
    return refuse(problem, formatText(tr("--crs takes wgs84 or native, not '%s'"), {value}));
  }
  return true;
}

// Stores the user's choice alone. The datum to work with is inputDatum, which nameRailwayDataFile
// derives from this choice and the file name once the options are read.
bool datum(std::string_view value, ExportCommandLine& line, std::string& problem) {
  const std::string choice = lowerCase(value);
  if (choice == "tokyo") {
    line.options.datum = Datum::tokyo;
  } else if (choice == "wgs84") {
    line.options.datum = Datum::wgs84;
  } else {
    return refuse(problem, formatText(tr("--datum takes tokyo or wgs84, not '%s'"), {value}));
  }
  return true;
}

bool layers(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::optional<std::vector<NetworkLayer>> chosen = layerList(value);
  if (!chosen) {
    return refuse(problem, formatText(tr("--layers takes names of stations, routes, lines, "
                                         "links separated by commas, not '%s'"),
                                      {value}));
  }
  line.options.write.layers = *chosen;
  // Tells a list the user chose from the default one: formatMisfit objects to a layer that the
  // format does not hold only when this is set.
  line.options.layersGiven = true;
  return true;
}

bool precision(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::optional<int> decimals = decimalsOf(value);
  if (!decimals) {
    return refuse(
        problem, formatText(tr("--precision takes the decimals of a coordinate, %s to %s, not "
                               "'%s'"),
                            {std::to_string(kMinPrecision), std::to_string(kMaxPrecision), value}));
  }
  line.options.write.coordinatePrecision = *decimals;
  line.options.precisionGiven = true;
  return true;
}

bool simplify(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::optional<double> metres = metresOf(value);
  if (!metres) {
    // The cast to int makes the limit read "100000" in the message; std::to_string of the double
    // would give "100000.000000".
    return refuse(problem,
                  formatText(tr("--simplify takes a distance in metres above 0 and at most %1$s, "
                                "not '%2$s'"),
                             {std::to_string(static_cast<int>(kMaxSimplifyMetres)), value}));
  }
  line.options.simplifyMetres = *metres;
  return true;
}

bool split(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::vector<SplitKey> keys;
  const std::string lower = lowerCase(value);
  const std::string_view names = lower;
  // The end of the text counts as a comma, and `<=` lets an empty name after the last comma be
  // seen. "mesh" gives comma = 4 and start = 5, past the size of 4, so the loop ends. "mesh," has
  // size 5, so a second turn reads an empty name at 5 and refuses the value. An empty value is
  // refused in the first turn.
  for (size_t start = 0; start <= names.size();) {
    const size_t comma = std::min(names.find(',', start), names.size());
    const std::string_view name = names.substr(start, comma - start);
    std::optional<SplitKey> key;
    if (name == "operator") key = SplitKey::operatorCode;
    if (name == "kind") key = SplitKey::kind;
    if (name == "mesh") key = SplitKey::mesh;
    // Refusing a repeated key keeps the list at three keys or fewer. Unlike the layers, the keys
    // stay in the order typed.
    if (!key || std::find(keys.begin(), keys.end(), *key) != keys.end()) {
      return refuse(problem, formatText(tr("--split takes one or more of mesh, operator, kind "
                                           "separated by commas, not '%s'"),
                                        {value}));
    }
    keys.push_back(*key);
    start = comma + 1;
  }
  // Replaces the whole list, so a second --split does not add to the first.
  line.options.split.by = std::move(keys);
  return true;
}

// A limit of --max-points, --max-features or --max-bytes: a whole number from 1 to `most`.
std::optional<int64_t> limitOf(std::string_view text, int64_t most = kMaxLimit) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading space or plus sign, and a number too large for int64_t comes back
  // as an error. Of "10k" it reads the 10 and stops at the k, which `stop != end` then refuses.
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // The test for empty text has to come before front(), which needs at least one character.
  if (text.empty() || text.front() == '-' || error != std::errc() || stop != end || value < 1 ||
      value > most) {
    return std::nullopt;
  }
  return value;
}

bool maxPoints(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::optional<int64_t> limit = limitOf(value);
  if (!limit) {
    return refuse(problem,
                  formatText(tr("--max-points takes a whole number of points from 1 to %1$s, "
                                "not '%2$s'"),
                             {std::to_string(kMaxLimit), value}));
  }
  line.options.split.maxPoints = *limit;
  return true;
}

bool maxFeatures(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::optional<int64_t> limit = limitOf(value);
  if (!limit) {
    return refuse(problem,
                  formatText(tr("--max-features takes a whole number of features from 1 to %1$s, "
                                "not '%2$s'"),
                             {std::to_string(kMaxLimit), value}));
  }
  line.options.split.maxFeatures = *limit;
  return true;
}

// Below the format's smallest file, the export itself tells: only GDAL knows that size.
bool maxBytes(std::string_view value, ExportCommandLine& line, std::string& problem) {
  // Passes a bound of its own, since limitOf's default of a billion would end at files of one
  // gigabyte.
  std::optional<int64_t> limit = limitOf(value, kMaxBytes);
  if (!limit) {
    return refuse(problem,
                  formatText(tr("--max-bytes takes a whole number of bytes from 1 to %1$s, "
                                "not '%2$s'"),
                             {std::to_string(kMaxBytes), value}));
  }
  line.options.split.maxBytes = *limit;
  return true;
}

bool size(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::optional<MapSize> chosen = parseMapSize(value);
  if (!chosen) {
    return refuse(problem,
                  formatText(tr("--size takes WIDTHxHEIGHT in pixels, %s to %s a side, not '%s'"),
                             {std::to_string(kMinMapSide), std::to_string(kMaxMapSide), value}));
  }
  line.options.mapSize = *chosen;
  return true;
}

// Any text will do, the empty one of "--title=" included, so this setter has nothing to refuse.
bool title(std::string_view value, ExportCommandLine& line, std::string&) {
  line.options.mapTitle = std::string(value);
  return true;
}

bool lang(std::string_view value, ExportCommandLine& line, std::string& problem) {
  if (value == "ja") {
    line.options.mapLanguage = Language::japanese;
  } else if (value == "en") {
    line.options.mapLanguage = Language::english;
  } else {
    return refuse(problem, formatText(tr("--lang takes ja or en, not '%s'"), {value}));
  }
  return true;
}

// Only notes the wish. The action becomes checkData in checkLine, after the last word is read and
// the other arguments have been found to fit.
bool check(std::string_view, ExportCommandLine& line, std::string&) {
  line.options.check = true;
  return true;
}

// Accepted here even when --check has not been seen yet. read() tests the pair after the last
// word, so the two may come in either order; --fail-on is handled the same way.
bool json(std::string_view, ExportCommandLine& line, std::string&) {
  line.options.checkJson = true;
  return true;
}

bool failOn(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::optional<Severity> level = severityNamed(value);
  if (!level) {
    return refuse(problem,
                  formatText(tr("--fail-on takes error, warning or info, not '%s'"), {value}));
  }
  line.options.failOn = *level;
  return true;
}

bool overwrite(std::string_view, ExportCommandLine& line, std::string&) {
  line.options.overwrite = true;
  return true;
}

bool strict(std::string_view, ExportCommandLine& line, std::string&) {
  line.options.strict = true;
  return true;
}

bool quiet(std::string_view, ExportCommandLine& line, std::string&) {
  line.options.quiet = true;
  return true;
}

// Sets the action alone and leaves standardOutput as it is, unlike --help and --version, which
// make their texts on the spot.
bool formats(std::string_view, ExportCommandLine& line, std::string&) {
  line.action = ExportAction::listFormats;
  return true;
}

// The table below points to this setter, and exportHelpText walks that table, so the call relies
// on the function's declaration in the header. When a later word makes the line a usage error, the
// text made here is dropped with the rest of the line.
bool help(std::string_view, ExportCommandLine& line, std::string&) {
  line.action = ExportAction::showText;
  line.standardOutput = exportHelpText();
  return true;
}

bool version(std::string_view, ExportCommandLine& line, std::string&) {
  line.action = ExportAction::showText;
  line.standardOutput = exportVersionText();
  return true;
}

}  // namespace set

// The fields of a row are the long name, the short letter (0 for none), the name of the value
// (empty when the option takes none), the help text, the setter, whether the option stands alone,
// and the misfit text. A misfit text marks an option that only some formats take. --help shows the
// rows in this order. A new option needs a setter and a row here, and a place in kWritingOnly as
// well if --check has to refuse it.
constexpr std::array kOptions = std::to_array<ExportOptionRow>({
    {"--format", 'f', trLater("NAME"),
     trLater("the output format, one of the formats below (in any case); without it OUTPUT's "
             "extension decides"),
     set::format},
    {"--formats", 0, "", trLater("list the formats this GDAL has and exit"), set::formats, true},
    {"--crs", 0, "wgs84|native",
     trLater("wgs84 shifts Tokyo-datum input to WGS84 (EPSG:4326; the default); native keeps "
             "the input's datum and declares it (EPSG:4301 or 4326)"),
     set::crs},
    {"--datum", 0, "tokyo|wgs84",
     trLater("the input's datum; without it, \"2K\" in the file name marks WGS84, as for "
             "railconv"),
     set::datum},
    {"--layers", 0, trLater("NAME[,NAME...]"),
     trLater("the layers to write: stations, routes, lines, links (default: all that the "
             "format holds)"),
     set::layers},
    {"--precision", 0, "N", trLater("decimals of a coordinate, 1 to 15 (default 7, about 1 cm)"),
     set::precision, false, trLater("--precision sets the decimals of %1$s; %2$s keeps its own")},
    {"--simplify", 0, trLater("METRES"),
     trLater("lighter lines: routes, lines and links simplified within METRES of their own "
             "course, their shape kept (stations stay as they are); the summary gives the points "
             "before and after"),
     set::simplify},
    {"--split", 0, trLater("KEY[,KEY]"),
     trLater("OUTPUT becomes a folder of files of the format and an index.csv: the routes with "
             "their lines by mesh (the 40' by 1 degree square of JIS X 0410 their first point "
             "lies in), operator (the two digits that begin the track file's name) or kind, or "
             "any of them together; the stations and the links in files of their own (by square "
             "with mesh)"),
     set::split},
    {"--max-points", 0, "N",
     trLater("a folder of files as for --split, each track of at most N points: a longer route "
             "is cut at whole segments into numbered tracks"),
     set::maxPoints},
    {"--max-features", 0, "N",
     trLater("a folder of files as for --split, each of at most N features; a route stays in "
             "one file unless it alone holds more"),
     set::maxFeatures},
    {"--max-bytes", 0, "N",
     trLater("a folder of files as for --split, each of at most N bytes as written; a route "
             "stays in one file unless it alone takes more, then its track is cut at whole "
             "segments"),
     set::maxBytes},
    {"--size", 0, trLater("WxH"), trLater("the map's size in pixels (default 1600x1000)"),
     set::size, false, trLater("--size sets the size of a map (%1$s); %2$s draws none")},
    {"--title", 0, trLater("TEXT"), trLater("the map's title (default: RAILWAY_DATA_FILE's name)"),
     set::title, false, trLater("--title sets the title of a map (%1$s); %2$s draws none")},
    {"--lang", 0, "ja|en",
     trLater("the language of a map's texts: its controls, legend, cards and counts (default: "
             "the language of the messages, English when it is neither)"),
     set::lang, false, trLater("--lang sets the language of a map (%1$s); %2$s draws none")},
    {"--check", 0, "",
     trLater("read RAILWAY_DATA_FILE as railconv would and report what will surprise: unnamed "
             "stations and routes, references that match no link, short links, track file names "
             "built twice, outlying positions, counts near a limit, faults; each with its input "
             "rows and its severity (error, warning, info); writes no file"),
     set::check},
    {"--json", 0, "", trLater("with --check: the whole list as JSON"), set::json},
    {"--fail-on", 0, trLater("LEVEL"),
     trLater("with --check: exit with 5 when a finding is of LEVEL or worse (error, warning or "
             "info; default info, any finding)"),
     set::failOn},
    {"--overwrite", 0, "", trLater("replace an existing OUTPUT"), set::overwrite},
    {"--strict", 0, "",
     trLater("stop at a position that no coordinate system holds (a latitude beyond the poles): "
             "exit status 5, nothing written; without it, its feature is written without the "
             "position"),
     set::strict},
    {"--quiet", 'q', "", trLater("no progress bar and no closing summary"), set::quiet},
    {"--help", 'h', "", trLater("show this help and exit"), set::help, true},
    {"--version", 0, "", trLater("show the version and exit"), set::version, true},
});

// Compares the whole name with its two dashes, so a shortened one such as "--over" finds nothing.
// The row returned lies in the static table and stays valid for the whole run. formatMisfit uses
// this too, to get from a given name back to its row.
const ExportOptionRow* longOption(std::string_view name) {
  for (const ExportOptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Rows without a short letter hold 0 there, and the first test keeps a NUL character from matching
// them.
const ExportOptionRow* shortOption(char name) {
  for (const ExportOptionRow& row : kOptions) {
    if (row.shortName != 0 && row.shortName == name) return &row;
  }
  return nullptr;
}

// Options that shape the written files, which --check refuses.
constexpr std::array<std::string_view, 5> kWritingOnly = {"--simplify", "--split", "--max-points",
                                                          "--max-features", "--max-bytes"};

// Reads the options one word at a time, as getopt_long does.
class ArgumentReader {
 public:
  // Keeps a view of the caller's words and no copy, so they have to outlive the reader.
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  // Meant for one call on each reader: it resets next_, but not the counters, line_ or problem_.
  ExportCommandLine read() {
    std::vector<std::string_view> positional;
    bool optionsEnded = false;
    // The loop head does not advance next_, because an option may take more than one word. With
    // "-f GPX a b", word 0 is read here, applyNextWord takes word 1 as its value, and the loop
    // goes on with word 2.
    for (next_ = 0; next_ < arguments_.size();) {
      std::string_view word = arguments_[next_++];
      // A lone "-" is an argument and not an option. After "--" so is each further word, which
      // lets a file name begin with a dash.
      if (optionsEnded || word == "-" || !word.starts_with("-")) {
        positional.push_back(word);
      } else if (word == "--") {
        optionsEnded = true;
      } else if (!(word.starts_with("--") ? readLong(word) : readShortBundle(word))) {
        return usage(problem_);
      }
    }
    // Comes before the other rules, so that --help on its own is not answered with a demand for
    // file names. Each occurrence counts: "--help --help" makes standAlone_ 2 and is refused, as
    // is --help beside --quiet or a file name.
    if (standAlone_ > 0) {
      if (standAlone_ > 1 || !positional.empty() || others_ > 0) {
        return usage(tr("--formats, --help and --version stand alone"));
      }
      return line_;
    }
    if (line_.options.checkJson && !line_.options.check) {
      return usage(tr("--json goes with --check"));
    }
    if (given("--fail-on") && !line_.options.check) return usage(tr("--fail-on goes with --check"));
    if (line_.options.check) return checkLine(positional);
    // Reached only without --check, where exactly two names are needed. Of surplus names the
    // first, positional[2], is quoted.
    if (positional.size() != 2) {
      return usage(positional.size() < 2
                       ? tr("RAILWAY_DATA_FILE and OUTPUT are both needed")
                       : formatText(tr("unexpected argument '%s'"), {positional[2]}));
    }
    nameRailwayDataFile(positional[0]);
    line_.options.output = std::string(positional[1]);
    return line_;
  }

 private:
  // The railway data file, and its datum decided once and for the whole run: --datum's
  // (wherever it stands on the line), else the one the name marks.
  void nameRailwayDataFile(std::string_view name) {
    line_.options.railwayDataFile = std::string(name);
    // Needs options.datum in its final state, so this may run only after the last option is read.
    // read() and checkLine both call it before they return a line to work with, and formatMisfit
    // relies on the result.
    line_.options.inputDatum = datumOfRailwayDataFile(name, line_.options.datum);
  }

  // --check takes the railway data file alone; of the other options only --datum applies.
  ExportCommandLine checkLine(const std::vector<std::string_view>& positional) {
    // Called after the whole line is read, so the words are judged together: a second name is
    // quoted as the surplus one, and no name at all gets a message of its own.
    if (positional.size() != 1) {
      return usage(
          positional.empty()
              ? tr("--check needs RAILWAY_DATA_FILE")
              : formatText(tr("--check takes RAILWAY_DATA_FILE alone, not '%s'"), {positional[1]}));
    }
    // The setters of these options have already stored their values, so the options are found by
    // name in the list of given ones. An option outside kWritingOnly, such as --title, passes here
    // without an error.
    for (std::string_view name : kWritingOnly) {
      if (given(name))
        return usage(std::string(name) + " shapes what is written; --check writes nothing");
    }
    line_.action = ExportAction::checkData;
    nameRailwayDataFile(positional[0]);
    return line_;
  }

  // "--name", "--name value" or "--name=value".
  bool readLong(std::string_view word) {
    // Only the first "=" divides the word: "--title=A=B" gives the title "A=B". Without one, find
    // returns npos and substr takes the whole word as the name.
    const size_t equals = word.find('=');
    const ExportOptionRow* row = longOption(word.substr(0, equals));
    // An option that takes no value is refused when it is written with one, as in "--quiet=1"; the
    // message quotes the whole word.
    if (row == nullptr || (equals != std::string_view::npos && row->argument.empty())) {
      return fail(formatText(tr("unrecognized option '%s'"), {word}));
    }
    if (row->argument.empty()) return apply(*row, {});
    // The value may be empty, which is for the setter to judge: "--title=" is accepted,
    // "--format=" is not.
    if (equals != std::string_view::npos) return apply(*row, word.substr(equals + 1));
    return applyNextWord(*row, word);
  }

  // "-q", "-qf NAME", "-fNAME", "-qfNAME": short options run together, the first that takes a
  // value taking the rest of the word, or the next word when the rest is empty.
  bool readShortBundle(std::string_view word) {
    // Begins after the dash, and at least one letter follows, since read() has taken a lone "-" as
    // an argument. In "-qfGPX" the q is applied and the loop goes on, then f takes "GPX" and ends
    // the word.
    for (size_t at = 1; at < word.size(); ++at) {
      const ExportOptionRow* row = shortOption(word[at]);
      // "-x" made whole, not as "-" + a string, which GCC 12 takes for an overlapping copy.
      const std::string shownLetter{'-', word[at]};
      if (row == nullptr) {
        return fail(formatText(tr("unrecognized option '%s'"), {shownLetter}));
      }
      if (row->argument.empty()) {
        if (!apply(*row, {})) return false;
        continue;
      }
      // An "=" has no meaning after a short option: "-f=GPX" passes "=GPX" on as the format's
      // name.
      if (at + 1 < word.size()) return apply(*row, word.substr(at + 1));
      return applyNextWord(*row, shownLetter);
    }
    return true;
  }

  // Takes the next word whatever it looks like: "--title --quiet" sets the title "--quiet" and
  // does not silence the program. `shown` is the option as typed, for the message when the line
  // ends here.
  bool applyNextWord(const ExportOptionRow& row, std::string_view shown) {
    if (next_ == arguments_.size()) {
      return fail(formatText(tr("option '%s' needs a value"), {shown}));
    }
    return apply(row, arguments_[next_++]);
  }

  // Both ways of writing an option, long and short, end here, so the counting is done in one
  // place. A repeated option counts again and runs its setter again, whose value replaces the
  // earlier one, but its name is listed only once.
  bool apply(const ExportOptionRow& row, std::string_view value) {
    if (row.standsAlone) {
      ++standAlone_;
    } else {
      ++others_;
    }
    // The views stored here point to the names in kOptions and not to the caller's words, so they
    // stay valid after those words are gone.
    if (!given(row.name)) line_.options.given.push_back(row.name);
    return row.set(value, line_, problem_);
  }

  // Expects the long name with its dashes, also for an option typed as a letter: "-f" is listed as
  // "--format".
  bool given(std::string_view name) const {
    const std::vector<std::string_view>& names = line_.options.given;
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  // Does for the reader's own errors what refuse() does for the setters': the text goes to
  // problem_, and the false travels back to read().
  bool fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  // Fills a new line and leaves line_ aside, so that a refused command line carries none of the
  // options, actions or texts stored before the error was met.
  static ExportCommandLine usage(const std::string& problem) {
    ExportCommandLine line;
    line.action = ExportAction::usageError;
    line.exitStatus = kUsageErrorStatus;
    line.standardError = exportUsageError(problem);
    return line;
  }

  std::span<const std::string_view> arguments_;
  size_t next_ = 0;
  ExportCommandLine line_;
  int standAlone_ = 0;  // --help, --version, --formats given
  int others_ = 0;      // any other option given
  std::string problem_;
};

// The columns that UTF-8 text takes on a terminal: one for each ASCII character, two for each
// other (the Japanese of a translation is full-width).
size_t columnsOf(std::string_view text) {
  // Counts a character at its first byte. Continuation bytes have the form 10xxxxxx, which the
  // mask 0xC0 turns into 0x80, and add nothing. A kanji of three bytes thus counts 2 + 0 + 0 = 2
  // columns, and "N" counts 1.
  size_t columns = 0;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++columns;
    } else if ((byte & 0xC0) != 0x80) {
      columns += 2;
    }
  }
  return columns;
}

// `text` after `prefix`, broken between words so that no line is wider than kHelpWidth, the
// lines after the first from column `indent` on.
void appendWrapped(std::string& out, std::string prefix, std::string_view text, size_t indent) {
  std::string line = std::move(prefix);
  // False as long as the line holds only the prefix or the indent. This keeps a separating space
  // off the first word, and it lets a word too wide for the line stand there whole instead of
  // leaving an empty line before it.
  bool lineHasWords = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    // The 1 is the space between the words. A line of 72 columns still takes a word of 6, as 72 +
    // 1 + 6 = 79, while a word of 7 would make 80 and begins the next line.
    if (lineHasWords && columnsOf(line) + 1 + columnsOf(word) > kHelpWidth) {
      out += line + '\n';
      line.assign(indent, ' ');
      lineHasWords = false;
    }
    if (lineHasWords) line += ' ';
    line += word;
    lineHasWords = true;
    start = end + 1;
  }
  // Writes the line still being filled. With an empty text this is the prefix alone.
  out += line + '\n';
}

// "  -f, --format NAME" and its help text beside it (or after two spaces when the names are
// wider than the column).
void appendOptionHelp(std::string& out, const ExportOptionRow& row) {
  std::string names = "  ";
  if (row.shortName != 0) names += std::string("-") + row.shortName + ", ";
  names += row.name;
  if (!row.argument.empty()) {
    names += ' ';
    // N, a number, reads the same in every language (and the catalog's "N" is the north
    // arrow's letter).
    names +=
        row.argument.size() > 1 ? tr(std::string(row.argument).c_str()) : std::string(row.argument);
  }
  const size_t columns = columnsOf(names);
  // Pads by columns and not by bytes, so translated value names line up too. "  --strict" is 10
  // columns wide and gets 11 spaces, which ends at 21. "  --crs wgs84|native" is 20 wide, and 20 +
  // 2 is past 21, so it gets two spaces and its first line begins one column further right than
  // the rest.
  names.append(columns + 2 >= kHelpColumn ? 2 : kHelpColumn - columns, ' ');
  // A string of its own: a row's help may be a view of a text that is not NUL-terminated.
  const std::string english(row.help);
  appendWrapped(out, names, tr(english.c_str()), kHelpColumn);
}

// "A", "A and B", "A, B and C".
std::string namesText(const std::vector<std::string>& names) {
  // An empty list gives an empty text. For A, B and C the first turn sets "A", the second makes it
  // "A, B", and the last puts that whole text and "C" into "%s and %s".
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0 && i + 1 < names.size()) text += ", ";
    if (i + 1 < names.size() || i == 0) {
      text += names[i];
      continue;
    }
    // The joining word is part of a translated pattern, so a language can place it as it needs.
    // The text so far is the first argument and is replaced by the result.
    text = formatText(tr("%s and %s"), {text, names[i]});
  }
  return text;
}

// What a format's row says of it in --help: the layers it holds, how, and the options that
// only some formats take.
std::string formatNote(const ExportFormat& format) {
  std::string note;
  // An empty list of held layers stands for no restriction, not for a format that holds nothing.
  if (format.use.heldLayers.empty()) {
    note = tr("every layer");
  } else {
    for (NetworkLayer layer : format.use.heldLayers) {
      note += (note.empty() ? "" : ", ") + std::string(layerSchema(layer).name);
    }
  }
  if (format.use.placement == LayerPlacement::oneLayer) note += tr(", as one");
  if (format.writesFolder()) note += tr(", a file each");
  for (size_t i = 0; i < format.options.size(); ++i) {
    note += (i == 0 ? "; " : ", ") + std::string(format.options[i]);
  }
  return note;
}

void appendFormatLine(std::string& out, const ExportFormat& format) {
  std::string line = "  " + format.name;
  // Pads the name to column 18, or by one space when it is longer, so that resize never cuts it: "
  // GeoJSON" grows from 9 to 18 characters, and a line of 18 would grow to 19. The extensions are
  // padded to column 35 in the same way.
  line.resize(std::max<size_t>(line.size() + 1, 18), ' ');
  std::string extensions;
  for (const std::string& extension : format.extensions) {
    extensions += (extensions.empty() ? "" : " ") + extension;
  }
  line += extensions;
  line.resize(std::max<size_t>(line.size() + 1, 35), ' ');
  appendWrapped(out, line, formatNote(format), 35);
}

// Lets exportHelpText leave out an option that would have no effect on any format of the build.
bool anyFormatTakes(const ExportBuild& build, std::string_view option) {
  return std::any_of(build.formats.begin(), build.formats.end(),
                     [option](const ExportFormat& format) { return format.takes(option); });
}

}  // namespace

// A view of the static table, so it stays valid for the whole run and costs no copy.
std::span<const ExportOptionRow> exportOptionTable() {
  return kOptions;
}

ExportCommandLine interpretExportCommandLine(std::span<const std::string_view> arguments) {
  // Each call gets a reader of its own, since the counters and the line being filled start from
  // their initial values only in a new one.
  return ArgumentReader(arguments).read();
}

// `problem` comes without the program's name and without a final newline; both are added here.
// ArgumentReader::usage puts the result in standardError.
std::string exportUsageError(std::string_view problem) {
  std::string text = "railconv-export: ";
  text += problem;
  text += '\n';
  text += usageLines();
  text += tr("Try 'railconv-export --help' for more information.");
  text += '\n';
  return text;
}

std::string exportVersionText() {
  return std::string("railconv-export ") + RAILCONV_VERSION + "\n";
}

// Returns the first reason why the format does not suit the options, or nothing when it does. The
// input's datum has to be decided before this is called. Input already on WGS84 passes the first
// test even with --crs native, because its positions are then what the format expects.
std::optional<std::string> formatMisfit(const ExportFormat& format, const ExportOptions& options) {
  if (format.use.wgs84Only && options.crs == CrsChoice::native &&
      options.inputDatum == Datum::tokyo) {
    return formatText(tr("%s holds WGS84 positions only; --crs native would write "
                         "Tokyo-datum positions as if they were WGS84"),
                      {format.name});
  }
  for (std::string_view name : options.given) {
    const ExportOptionRow* row = longOption(name);
    // A row without a misfit text belongs to an option that is not tied to certain formats, so it
    // is passed over here. What is judged is that the option was given, whatever its value: a
    // --size equal to the default is refused too.
    if (row == nullptr || row->misfit.empty() || format.takes(name)) continue;
    std::vector<std::string> taking;
    // The range refers to a member of the object that exportBuild() returns, which keeps that
    // whole temporary object alive until the loop ends.
    for (const ExportFormat& other : exportBuild().formats) {
      if (other.takes(name)) taking.push_back(other.name);
    }
    if (taking.empty()) {
      return formatText(tr("%s is for formats that this build does not have"), {name});
    }
    // data() hands the text on as a C string, so a misfit text has to end in NUL, as the literals
    // in kOptions do. Their %1$s is the list of formats that take the option, and %2$s is the
    // format chosen.
    return formatText(tr(row->misfit.data()), {namesText(taking), format.name});
  }
  if (options.split.any() && !format.writtenByGdal()) {
    // The message names one option, the first of this list that was given, whatever the order on
    // the command line: "--max-points 500 --split mesh" is answered with --split.
    for (std::string_view name : {"--split", "--max-points", "--max-features", "--max-bytes"}) {
      if (std::find(options.given.begin(), options.given.end(), name) == options.given.end()) {
        continue;
      }
      return formatText(tr("%1$s makes a folder of files of one of GDAL's formats; %2$s draws "
                           "one map"),
                        {name, format.name});
    }
  }
  // Layers that come from the default are not held against the format; only a list the user wrote
  // can be refused, and the first layer without a place is named.
  if (options.layersGiven) {
    for (NetworkLayer layer : options.write.layers) {
      if (format.holds(layer)) continue;
      return formatText(tr("%s has no place for the layer %s"),
                        {format.name, layerSchema(layer).name});
    }
  }
  return std::nullopt;
}

std::string exportHelpText() {
  // Kept for the whole function, as the rows are needed twice: to decide which options to show,
  // and for the list of formats.
  const ExportBuild build = exportBuild();
  std::string text = usageLines();
  text += "\n";
  text += tr(build.about);
  text += "\n";
  text += tr("Options:\n");
  for (const ExportOptionRow& row : kOptions) {
    // An option that only some formats take is left out where none of the build's does.
    if (!row.misfit.empty() && !anyFormatTakes(build, row.name)) continue;
    // A copy, because the table is constant and the help text of --formats differs from build to
    // build.
    ExportOptionRow shown = row;
    if (row.name == "--formats") shown.help = build.formatsHelp;
    appendOptionHelp(text, shown);
  }
  text += "\n";
  text += tr(build.formatsHeading);
  for (const ExportFormat& format : build.formats) appendFormatLine(text, format);
  text += "\n";
  text += tr(build.formatsNote);
  text += "\n";
  // These statuses are the same in both builds, so they stand here and not among the texts of
  // ExportBuild.
  text +=
      tr("--check exits with 0 when it found nothing of --fail-on's level or worse, 5\n"
         "when it did, 1 at a capacity limit and railconv's failure number when a fault\n"
         "stops the reading.\n");
  text += "\n";
  text += tr(build.exitStatus);
  return text;
}

}  // namespace railconv
