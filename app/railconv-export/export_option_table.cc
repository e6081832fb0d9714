/*
 * Turns the value of one command-line option into a field of ExportCommandLine, and holds the
 * table that joins option names to the code doing so. A caller finds a row with longOption or
 * shortOption and calls its `set`, which parses the value with one of the small readers at the top
 * and stores the result. A setter that refuses a value returns false and leaves a translated
 * sentence in `problem`; otherwise `problem` is untouched. Setters see one option at a time, so
 * whether options fit together or fit the format is not judged here. The table is constant and the
 * setters share no state beyond the line they fill.
 */
#include "app/railconv-export/export_option_table.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "app/railconv-export/export_command_line.h"
#include "features/datum_option.h"
#include "messages/messages.h"
#include "network/datum.h"

namespace railconv {
namespace {

// Decimals of a GeoJSON coordinate: 1 (some 10 km) to 15 (what a double holds).
constexpr int kMinPrecision = 1;
constexpr int kMaxPrecision = 15;

// --simplify's distance: above 0, at most 100 km (a line of its two ends long before that).
constexpr double kMaxSimplifyMetres = 100000;

// --max-points and --max-features: at most a billion, more than any network holds.
constexpr int64_t kMaxLimit = 1000000000;

// --max-bytes: at most a petabyte, more than any file system takes in one file.
constexpr int64_t kMaxBytes = 1000000000000000;

// Option values are read in any case, as their names are written in lower case.
std::string lowerCase(std::string_view text) {
  // The cast to unsigned char matters: std::tolower is undefined for a negative value, which a
  // byte of 0x80 or above becomes where char is signed.
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "stations,routes": each layer once, in the order written (the network's order).
std::optional<std::vector<NetworkLayer>> layerList(std::string_view text) {
  // One flag for each layer, indexed by the layer's enum value, so those values must run from 0 to
  // one less than the number of layers. A layer added to the enum but not to allNetworkLayers()
  // could index past the end.
  std::vector<bool> named(allNetworkLayers().size(), false);
  const std::string lower = lowerCase(text);
  // The view points into `lower`, which therefore has to be a named string that outlives the loop.
  const std::string_view names = lower;
  size_t start = 0;
  while (true) {
    size_t comma = names.find(',', start);
    // For the last name `comma` is npos and the count is huge; substr cuts it to what is left.
    // With "stations,routes" the first pass takes 8 characters from 0, the second starts at 9 and
    // takes the rest.
    std::optional<NetworkLayer> layer = networkLayerNamed(names.substr(start, comma - start));
    // An unknown name and a repeated one are refused alike, so "routes,routes" is an error and not
    // a single layer.
    if (!layer || named[static_cast<size_t>(*layer)]) return std::nullopt;
    named[static_cast<size_t>(*layer)] = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Walking allNetworkLayers() instead of the text makes the order typed irrelevant:
  // "lines,stations" and "stations,lines" give the same vector.
  std::vector<NetworkLayer> layers;
  for (NetworkLayer layer : allNetworkLayers()) {
    if (named[static_cast<size_t>(layer)]) layers.push_back(layer);
  }
  return layers;
}

std::optional<int> decimalsOf(std::string_view text) {
  // Two characters at most keep the value to 99, so the sum below cannot overflow. It also means
  // that "007" is refused while "07" is read as 7.
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // The length check lets 0 and 16 to 99 through; they are refused here.
  if (value < kMinPrecision || value > kMaxPrecision) return std::nullopt;
  return value;
}

// "10", "2.5": a plain decimal number of metres, above 0 and at most kMaxSimplifyMetres.
std::optional<double> metresOf(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // The first character must be a digit, which turns away "-5", ".5", "inf" and "nan" before
  // from_chars, which would accept them.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // With chars_format::fixed an exponent is not read: "1e3" stops at the "e", so `stop` is not
  // `end` and the value is refused. from_chars also ignores the locale, so the decimal sign is a
  // point everywhere.
  auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // The whole text has to be used up, so "10m" fails. Zero fails on `value > 0`, while exactly
  // 100000 passes.
  if (error != std::errc() || stop != end || !(value > 0) || value > kMaxSimplifyMetres) {
    return std::nullopt;
  }
  return value;
}

// Always returns false, so that a setter can store its message and report the refusal in one
// return statement.
bool refuse(std::string& problem, std::string text) {
  problem = std::move(text);
  return false;
}

// What each option sets; a refused value is the usage error it returns.
namespace set {

// Only an empty name is refused here. Whether the format exists is found out later, against the
// list of formats, and the name is kept as typed for that message.
bool format(std::string_view value, ExportCommandLine& line, std::string& problem) {
  if (value.empty()) return refuse(problem, tr("the format name is empty"));
  line.options.format = std::string(value);
  return true;
}

bool crs(std::string_view value, ExportCommandLine& line, std::string& problem) {
  const std::string choice = lowerCase(value);
  if (choice == "wgs84") {
    line.options.crs = CrsChoice::wgs84;
  } else if (choice == "native") {
    line.options.crs = CrsChoice::native;
  } else {
    // The message quotes `value`, the text as typed, and not the lower-case copy that was
    // compared.
    return refuse(problem, formatText(tr("--crs takes wgs84 or native, not '%s'"), {value}));
  }
  return true;
}

bool datum(std::string_view value, ExportCommandLine& line, std::string& problem) {
  // The result is stored before it is tested, so a refused value leaves the datum unset, even if
  // an earlier call had set it.
  line.options.datum = datumOptionNamed(value);
  if (!line.options.datum) {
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
  // Records that the option was on the line, which the layers alone do not tell: they may equal
  // what would be written without it.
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
  // Needed because the value cannot tell: `--precision 7` stores the same number as the default
  // named in the help.
  line.options.precisionGiven = true;
  return true;
}

bool simplify(std::string_view value, ExportCommandLine& line, std::string& problem) {
  std::optional<double> metres = metresOf(value);
  if (!metres) {
    // The limit goes through int so that the message reads 100000; std::to_string of the double
    // would add six decimals.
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
  // The end of the text counts as a comma, and `<=` lets an empty last name be seen. For
  // "mesh,kind" (9 characters) `start` goes 0, 5, 10 and the loop ends; for "mesh," it reaches 5,
  // finds an empty name and refuses. An empty value is refused the same way.
  for (size_t start = 0; start <= names.size();) {
    const size_t comma = std::min(names.find(',', start), names.size());
    const std::string_view name = names.substr(start, comma - start);
    std::optional<SplitKey> key;
    if (name == "operator") key = SplitKey::operatorCode;
    if (name == "kind") key = SplitKey::kind;
    if (name == "mesh") key = SplitKey::mesh;
    // A repeated key is refused like an unknown one, so `keys` holds at most one of each kind, in
    // the order written.
    if (!key || std::find(keys.begin(), keys.end(), *key) != keys.end()) {
      return refuse(problem, formatText(tr("--split takes one or more of mesh, operator, kind "
                                           "separated by commas, not '%s'"),
                                        {value}));
    }
    keys.push_back(*key);
    start = comma + 1;
  }
  // Assigned once the whole list has been read, so a refused list leaves the earlier keys as they
  // were.
  line.options.split.by = std::move(keys);
  return true;
}

// A limit of --max-points, --max-features or --max-bytes: a whole number from 1 to `most`.
std::optional<int64_t> limitOf(std::string_view text, int64_t most = kMaxLimit) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes neither a leading space nor "+", and a number too large for int64_t comes
  // back as an error instead of wrapping. So "+5", "5k" and a string of thirty nines are all
  // refused.
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || text.front() == '-' || error != std::errc() || stop != end || value < 1 ||
      value > most) {
    return std::nullopt;
  }
  return value;
}

// Sets its own field of `split` and leaves the keys of --split alone, so a limit can be given with
// or without them. The other two limits work the same way.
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
  // The larger ceiling is passed explicitly; without it limitOf would stop at kMaxLimit, a
  // billion, which is too low for a size in bytes.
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
  // parseMapSize judges both the form and the range; the bounds in the message are for the reader
  // and check nothing.
  std::optional<MapSize> chosen = parseMapSize(value);
  if (!chosen) {
    return refuse(problem,
                  formatText(tr("--size takes WIDTHxHEIGHT in pixels, %s to %s a side, not '%s'"),
                             {std::to_string(kMinMapSide), std::to_string(kMaxMapSide), value}));
  }
  line.options.mapSize = *chosen;
  return true;
}

bool title(std::string_view value, ExportCommandLine& line, std::string&) {
  // An empty title is accepted and kept as a given one, so `--title ""` does not fall back to the
  // name of the railway data file.
  line.options.mapTitle = std::string(value);
  return true;
}

bool lang(std::string_view value, ExportCommandLine& line, std::string& problem) {
  // Compared as written, without lowerCase: "JA" is refused.
  if (value == "ja") {
    line.options.mapLanguage = Language::japanese;
  } else if (value == "en") {
    line.options.mapLanguage = Language::english;
  } else {
    return refuse(problem, formatText(tr("--lang takes ja or en, not '%s'"), {value}));
  }
  return true;
}

bool check(std::string_view, ExportCommandLine& line, std::string&) {
  // Sets a flag and leaves `action` alone, unlike --formats, --help and --version below.
  line.options.check = true;
  return true;
}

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

bool formats(std::string_view, ExportCommandLine& line, std::string&) {
  // Only the action is set: the listing needs the formats themselves, which are not at hand while
  // the line is being read.
  line.action = ExportAction::listFormats;
  return true;
}

bool help(std::string_view, ExportCommandLine& line, std::string&) {
  line.action = ExportAction::showText;
  // The text is made here, while the option is read, and travels in the line itself; the program
  // then has only to print it.
  line.standardOutput = exportHelpText();
  return true;
}

bool version(std::string_view, ExportCommandLine& line, std::string&) {
  line.action = ExportAction::showText;
  line.standardOutput = exportVersionText();
  return true;
}

}  // namespace set

// The fields follow ExportOptionRow's order, so a row with a `misfit` must write out `false` for
// standsAlone first. Limits and defaults named in the help sentences are plain text: a change of
// kMaxPrecision, say, has to be made in the --precision sentence too. Names must stay unique,
// since the lookups below return the first match.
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

}  // namespace

// The span views the constant array, so it stays valid for the whole run.
std::span<const ExportOptionRow> exportOptionTable() {
  return kOptions;
}

// Matches the full name, dashes included and case observed; an abbreviation such as "--form" finds
// nothing. The pointer leads into the constant table: the caller must not free it, and must test
// it for null.
const ExportOptionRow* longOption(std::string_view name) {
  for (const ExportOptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

const ExportOptionRow* shortOption(char name) {
  for (const ExportOptionRow& row : kOptions) {
    // A row without a short name holds 0, so a search for the character 0 would match the first
    // such row, --formats, if it were not excluded.
    if (row.shortName != 0 && row.shortName == name) return &row;
  }
  return nullptr;
}

}  // namespace railconv
