/*
 * Turns the words of the command line into an action, its options, and the text and exit status to
 * end with. ArgumentReader goes through the words once: stand-alone and positional words are set
 * aside, the others fill the options, and a bad option ends the reading at once. Rules that
 * concern several words, such as --json with --check or the number of file names, are tested after
 * the last word. The usage error and the help text are built here too, around the same usage
 * lines.
 */
#include "app/export_command_line.h"

#include <vector>

#include "app/command_line.h"

#ifndef RAILCONV_VERSION
#error "RAILCONV_VERSION must be defined by the build (the project version)"
#endif

namespace railconv {
namespace {

// Printed by both the usage error and the help text. The last line has its line end too, so that
// what follows can be appended directly.
constexpr std::string_view kUsageLines =
    "Usage: railconv-export [options] RAILWAY_DATA_FILE OUTPUT\n"
    "       railconv-export --check [--json] RAILWAY_DATA_FILE\n"
    "       railconv-export --formats | --help | --version\n";

// Decimals of a GeoJSON coordinate: 1 (some 10 km) to 15 (what a double holds).
constexpr int kMinPrecision = 1;
// decimalsOf reads two digits at most, so a limit of 100 or more would need a change there too.
constexpr int kMaxPrecision = 15;

// "stations,routes": each layer once, in the order written (the network's order).
std::optional<std::vector<NetworkLayer>> layerList(std::string_view text) {
  // One flag per layer, indexed by the enum's value, so the layers' values must run from 0 without
  // gaps.
  std::vector<bool> named(allNetworkLayers().size(), false);
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    // For "stations,routes" the first name is 8 characters from 0, the second starts at 9. There
    // comma is npos, and npos - start is more than what is left, which substr cuts to the end of
    // the text.
    std::optional<NetworkLayer> layer = networkLayerNamed(text.substr(start, comma - start));
    // An unknown name or a repeated one refuses the whole list: "routes,routes" gives nullopt.
    if (!layer || named[static_cast<size_t>(*layer)]) return std::nullopt;
    named[static_cast<size_t>(*layer)] = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::vector<NetworkLayer> layers;
  // Going through allNetworkLayers and not the text sets the order, so "routes,stations" and
  // "stations,routes" give the same list.
  for (NetworkLayer layer : allNetworkLayers()) {
    if (named[static_cast<size_t>(layer)]) layers.push_back(layer);
  }
  return layers;
}

// Reads one or two digits: "7" gives 7, "15" gives 1 * 10 + 5 = 15, and "07" is 7 as well. "0",
// "16", "+7" and "007" give nullopt. The length is tested first, so value stays below 100 and
// cannot overflow.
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

// Reads the options one word at a time.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  // Sorts the words first, then judges them together. The tests after the loop go from the
  // stand-alone words to --check to the plain export, so --help is not refused for want of file
  // names.
  ExportCommandLine read() {
    ExportCommandLine line;
    std::vector<std::string_view> positional;
    std::vector<std::string_view> standAlone;
    bool optionsEnded = false;
    // The loop header has no step: next_ moves past each word here, and once more in optionValue
    // when an option takes the next word as its value.
    for (next_ = 0; next_ < arguments_.size();) {
      std::string_view word = arguments_[next_++];
      // A lone "-" and an empty word count as positional, and so does each word after "--", which
      // lets a file name begin with a dash.
      if (optionsEnded || word == "-" || !word.starts_with("-")) {
        positional.push_back(word);
      } else if (word == "--") {
        optionsEnded = true;
      } else if (word == "--help" || word == "--version" || word == "--formats") {
        standAlone.push_back(word);
      } else if (!readOption(word, line.options)) {
        // fail has set problem_ by now. A bad option wins over a stand-alone word: "--help
        // --bogus" is a usage error about --bogus.
        return usage(problem_);
      }
    }
    if (!standAlone.empty()) {
      // The count of all arguments also catches options that leave nothing in the two lists, as in
      // "--help --quiet".
      if (standAlone.size() > 1 || !positional.empty() || arguments_.size() > 1) {
        return usage("--formats, --help and --version stand alone");
      }
      return information(standAlone.front());
    }
    if (line.options.checkJson && !line.options.check) return usage("--json goes with --check");
    if (line.options.check) return checkLine(line, positional);
    // Too many words are reported by the first one in excess: for "a b c d" that is c.
    if (positional.size() != 2) {
      return usage(positional.size() < 2
                       ? "RAILWAY_DATA_FILE and OUTPUT are both needed"
                       : "unexpected argument '" + std::string(positional[2]) + "'");
    }
    line.options.railwayDataFile = std::string(positional[0]);
    line.options.output = std::string(positional[1]);
    return line;
  }

 private:
  // --check takes the railway data file alone; of the other options only --datum applies.
  static ExportCommandLine checkLine(ExportCommandLine line,
                                     const std::vector<std::string_view>& positional) {
    if (positional.size() != 1) {
      // positional[1] exists in the second case, since the list is neither empty nor of length
      // one.
      return usage(positional.empty() ? "--check needs RAILWAY_DATA_FILE"
                                      : "--check takes RAILWAY_DATA_FILE alone, not '" +
                                            std::string(positional[1]) + "'");
    }
    line.action = ExportAction::checkData;
    line.options.railwayDataFile = std::string(positional[0]);
    return line;
  }

  // Takes one option into `options`, with its value if it has one; false means that problem_ holds
  // the reason. A repeated option sets its field again, so the last value wins: "--crs native
  // --crs wgs84" gives wgs84. The flags are only ever set to true.
  bool readOption(std::string_view word, ExportOptions& options) {
    if (word == "--check") {
      options.check = true;
    } else if (word == "--json") {
      options.checkJson = true;
    } else if (word == "--overwrite") {
      options.overwrite = true;
    } else if (word == "--strict") {
      options.strict = true;
    } else if (word == "-q" || word == "--quiet") {
      options.quiet = true;
    } else if (isValueOption(word, "-f", "--format")) {
      std::optional<std::string_view> value = optionValue(word, "--format");
      if (!value) return false;
      // An empty format in ExportOptions means that OUTPUT's extension decides, so "--format=" is
      // refused here and not taken as if no format had been given.
      if (value->empty()) return fail("the format name is empty");
      options.format = std::string(*value);
    } else if (isValueOption(word, "", "--crs")) {
      std::optional<std::string_view> value = optionValue(word, "--crs");
      if (!value) return false;
      if (*value == "wgs84") {
        options.crs = CrsChoice::wgs84;
      } else if (*value == "native") {
        options.crs = CrsChoice::native;
      } else {
        return fail("--crs takes wgs84 or native, not '" + std::string(*value) + "'");
      }
    } else if (isValueOption(word, "", "--datum")) {
      std::optional<std::string_view> value = optionValue(word, "--datum");
      if (!value) return false;
      if (*value == "tokyo") {
        options.datum = Datum::tokyo;
      } else if (*value == "wgs84") {
        options.datum = Datum::wgs84;
      } else {
        return fail("--datum takes tokyo or wgs84, not '" + std::string(*value) + "'");
      }
    } else if (isValueOption(word, "", "--size")) {
      std::optional<std::string_view> value = optionValue(word, "--size");
      if (!value) return false;
      std::optional<MapSize> size = parseMapSize(*value);
      if (!size) {
        return fail("--size takes WIDTHxHEIGHT in pixels, " + std::to_string(kMinMapSide) + " to " +
                    std::to_string(kMaxMapSide) + " a side, not '" + std::string(*value) + "'");
      }
      options.mapSize = *size;
    } else if (isValueOption(word, "", "--layers")) {
      std::optional<std::string_view> value = optionValue(word, "--layers");
      if (!value) return false;
      std::optional<std::vector<NetworkLayer>> layers = layerList(*value);
      if (!layers) {
        return fail(
            "--layers takes names of stations, routes, lines, links separated by commas, "
            "not '" +
            std::string(*value) + "'");
      }
      options.write.layers = *layers;
      // Tells a list that was asked for from the default one, which the layers alone might not
      // show.
      options.layersGiven = true;
    } else if (isValueOption(word, "", "--precision")) {
      std::optional<std::string_view> value = optionValue(word, "--precision");
      if (!value) return false;
      std::optional<int> decimals = decimalsOf(*value);
      if (!decimals) {
        return fail("--precision takes the decimals of a coordinate, " +
                    std::to_string(kMinPrecision) + " to " + std::to_string(kMaxPrecision) +
                    ", not '" + std::string(*value) + "'");
      }
      options.write.coordinatePrecision = *decimals;
      options.precisionGiven = true;
    } else if (isValueOption(word, "", "--title")) {
      std::optional<std::string_view> value = optionValue(word, "--title");
      if (!value) return false;
      // "--title=" stores an empty string, which is not the same as no title: mapOptionsOf then
      // keeps it empty and does not fall back on the data file's name.
      options.mapTitle = std::string(*value);
    } else {
      // "-f=GPKG" and "-fGPKG" end here too, since a short name is matched only as a whole word.
      return fail("unrecognized option '" + std::string(word) + "'");
    }
    return true;
  }

  // "-f NAME", "--format NAME" and "--format=NAME" all give NAME.
  static bool isValueOption(std::string_view word, std::string_view shortName,
                            std::string_view longName) {
    // The character after the long name decides: "--size=800x600" has '=' at index 6 and matches,
    // "--sizes" has 's' there and does not. The length is tested before that index is read.
    // Options without a short name pass an empty one, which is ruled out first.
    return (!shortName.empty() && word == shortName) || word == longName ||
           (word.starts_with(longName) && word.size() > longName.size() &&
            word[longName.size()] == '=');
  }

  // Call this only when isValueOption has matched `word`: a word longer than longName then has '='
  // right after it, which the + 1 skips. "--size=800x600" gives substr(7), "800x600". Otherwise
  // the value is the next word, whatever it looks like: "--title --help" gives the title "--help".
  std::optional<std::string_view> optionValue(std::string_view word, std::string_view longName) {
    if (word.starts_with(longName) && word.size() > longName.size()) {
      return word.substr(longName.size() + 1);
    }
    // next_ is already past the option, so this holds when the option was the last word. The
    // message names it as typed, "-f" or "--format".
    if (next_ == arguments_.size()) {
      fail("option '" + std::string(word) + "' needs a value");
      return std::nullopt;
    }
    return arguments_[next_++];
  }

  // The constant false lets readOption store the problem and stop in one return statement; read
  // then passes the text to usage.
  bool fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  // Starts from a fresh line, so the options read before the error are dropped.
  static ExportCommandLine usage(const std::string& problem) {
    ExportCommandLine line;
    line.action = ExportAction::usageError;
    line.exitStatus = kUsageErrorStatus;
    line.standardError = exportUsageError(problem);
    return line;
  }

  // `word` is one of the three that read sets aside, so what is neither --formats nor --help is
  // --version. For --formats only the action is set, and standardOutput stays empty.
  static ExportCommandLine information(std::string_view word) {
    ExportCommandLine line;
    if (word == "--formats") {
      line.action = ExportAction::listFormats;
      return line;
    }
    line.action = ExportAction::showText;
    line.standardOutput = word == "--help" ? exportHelpText() : exportVersionText();
    return line;
  }

  // A view of the caller's words: the array and its characters must outlive the reader.
  std::span<const std::string_view> arguments_;
  // Index of the next unread word, shared by read and optionValue.
  size_t next_ = 0;
  std::string problem_;
};

}  // namespace

// Each call has its own reader, so nothing carries over. File names, format and title are copied
// into strings, so they do not depend on the caller's words afterwards.
ExportCommandLine interpretExportCommandLine(std::span<const std::string_view> arguments) {
  return ArgumentReader(arguments).read();
}

// `problem` comes without a line end, which is added here, and the usage lines follow it.
std::string exportUsageError(std::string_view problem) {
  std::string text = "railconv-export: ";
  text += problem;
  text += '\n';
  text += kUsageLines;
  text += "Try 'railconv-export --help' for more information.\n";
  return text;
}

// The macro is joined to a std::string, so the build must define it as a quoted string.
std::string exportVersionText() {
  return std::string("railconv-export ") + RAILCONV_VERSION + "\n";
}

// The precision range is typed out in this text, while the message in readOption is built from
// kMinPrecision and kMaxPrecision: a change to those must be repeated here.
std::string exportHelpText() {
  std::string text(kUsageLines);
  text +=
      "\n"
      "Exports the railway network of a railway data file, as railconv reads it, to a\n"
      "GIS or GPS format through GDAL: the layers stations, routes (one feature per\n"
      "track file railconv writes), lines and links, on WGS84 by default.\n"
      "\n"
      "Options:\n"
      "  -f, --format NAME  the output format: a GDAL vector driver that creates files\n"
      "                     (GPKG, GeoJSON, GeoJSONSeq, KML, GPX, \"ESRI Shapefile\",\n"
      "                     FlatGeobuf, CSV, ...); without it OUTPUT's extension\n"
      "                     decides (.gpkg .geojson .json .geojsonl .kml .gpx .shp\n"
      "                     .fgb .csv)\n"
      "  --formats          list the formats and exit\n"
      "  --crs wgs84        shift Tokyo-datum input to WGS84 (EPSG:4326; default)\n"
      "  --crs native       keep the input's datum and declare it (EPSG:4301 or 4326)\n"
      "  --datum tokyo|wgs84  the input's datum; without it, \"2K\" in the file name\n"
      "                     marks WGS84, as for railconv\n"
      "  --layers NAME[,NAME...]  the layers to write: stations, routes, lines, links\n"
      "                     (default all four)\n"
      "  --precision N      decimals of a coordinate in GeoJSON, GeoJSONSeq, KML, GPX\n"
      "                     and CSV, 1 to 15 (default 7, about 1 cm)\n"
      "  --strict           stop at a position that no coordinate system holds (a\n"
      "                     latitude beyond the poles): exit status 5, nothing written;\n"
      "                     without it, its feature is written without the position\n"
      "  --size WxH         the map's size in pixels (SVG and HTML; default 1600x1000)\n"
      "  --title TEXT       the map's title (default: RAILWAY_DATA_FILE's name)\n"
      "  --check            read RAILWAY_DATA_FILE as railconv would and report what\n"
      "                     will surprise: unnamed stations and routes, references\n"
      "                     that match no link, short links, track file names built\n"
      "                     twice, outlying positions, counts near a limit, faults;\n"
      "                     each with its input rows; writes no file\n"
      "  --json             with --check: the whole list as JSON\n"
      "  --overwrite        replace an existing OUTPUT\n"
      "  -q, --quiet        no progress bar and no closing summary\n"
      "  --help             show this help and exit\n"
      "  --version          show the version and exit\n"
      "\n"
      "GeoJSON and GeoJSONSeq are one RFC 7946 file holding the chosen layers, each\n"
      "feature with a `layer` property. Shapefile, FlatGeobuf and CSV hold one layer a\n"
      "file: OUTPUT is a folder with one file (set) per layer, or with one layer\n"
      "chosen and OUTPUT named with its extension (routes.shp) that file. GPX gets\n"
      "the stations as waypoints and the routes as tracks. SVG (.svg) and HTML (.html)\n"
      "are maps of the network drawn by railconv-export itself: a picture, and an\n"
      "offline page with pan, zoom, search and a card for what is clicked.\n"
      "\n"
      "--check exits with 0 when it found nothing, 5 when it found something, 1 at a\n"
      "capacity limit and railconv's failure number when a fault stops the reading.\n"
      "\n"
      "Exit status: 0 when the export is complete, 1 when the railway data file\n"
      "exceeds a capacity limit, 2 for a usage error, 3 when OUTPUT exists and is not\n"
      "replaced, 4 when GDAL, PROJ or the file system refused the output, 5 with\n"
      "--strict for a position that no coordinate system holds, 128 + N when\n"
      "interrupted by signal N, otherwise railconv's failure number for the\n"
      "railway data file"
      " (9, 10, 24, 29, 30, 38, 41, 43, 64). See railconv-export(1).\n";
  return text;
}

}  // namespace railconv
