// The command line of railconv-export, in the manner of ogr2ogr and GPSBabel:
//   railconv-export [options] RAILWAY_DATA_FILE OUTPUT
// with the conventions of getopt_long: "--" ends the options, "--opt value" or "--opt=value",
// short options bundled ("-qf GPKG", "-fGPKG"), option values in any case. The options are one
// table (exportOptionTable), which the reading and the --help text follow. Which formats exist
// is GDAL's to say: this only reads the words, and the program checks the format name or
// OUTPUT's extension against the formats it has, and the options against the format's row.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_kinds.h"
#include "features/format_row.h"
#include "features/network_features.h"
#include "features/network_writer.h"
#include "features/split_options.h"
#include "map/map_options.h"

namespace railconv {

enum class ExportAction { exportNetwork, checkData, showText, listFormats, usageError };

struct ExportOptions {
  std::string railwayDataFile;
  std::string output;
  std::string format;                // -f NAME; empty: OUTPUT's extension decides
  CrsChoice crs = CrsChoice::wgs84;  // --crs
  std::optional<Datum> datum;        // --datum; without it, "2K" in the file name decides
  // The railway data file's datum, decided once the file is named (datumOfRailwayDataFile):
  // the walk, the export, the check and the fit check all read this one.
  Datum inputDatum = Datum::tokyo;
  bool overwrite = false;
  bool quiet = false;
  MapSize mapSize;                      // --size WxH, for the map formats
  std::optional<std::string> mapTitle;  // --title TEXT; without it, the railway data file's name
  std::optional<Language> mapLanguage;  // --lang ja|en; without it, the messages' language
  WriteOptions write;                   // --layers NAME[,NAME...] and --precision N
  bool layersGiven = false;             // --layers was given (a format must hold them all)
  bool precisionGiven = false;          // --precision was given (text formats only)
  bool strict = false;     // --strict: a position no coordinate system holds stops it (exit 5)
  bool check = false;      // --check: report on the data, write nothing
  bool checkJson = false;  // --json, with --check: the whole list as JSON
  Severity failOn = Severity::info;  // --fail-on LEVEL, with --check
  double simplifyMetres = 0;         // --simplify METRES; 0: the lines as they are
  SplitOptions split;                // --split, --max-points, --max-features
  // The long names of the options given ("--precision"), each once, for the format's fit.
  std::vector<std::string_view> given;
};

struct ExportCommandLine;

// One option of the command line: its names, its value, its help and what it sets.
struct ExportOptionRow {
  std::string_view name;      // "--format"
  char shortName = 0;         // 'f' for -f; 0: none
  std::string_view argument;  // the value's name in --help ("NAME", translated); empty: none
  std::string_view help;      // one sentence for --help, wrapped there; English, translated there
  // Sets what the option sets from its value; false with `problem` for a value it refuses.
  bool (*set)(std::string_view value, ExportCommandLine& line, std::string& problem);
  bool standsAlone = false;  // --help, --version, --formats: nothing else on the line
  // For an option that only some formats take, the usage error when the chosen one does not:
  // "%1$s" stands for those that take it, "%2$s" for the chosen one (English, translated where
  // it is shown). Empty: every format takes it.
  std::string_view misfit = {};
};

// The options in the order --help shows them.
std::span<const ExportOptionRow> exportOptionTable();

struct ExportCommandLine {
  ExportAction action = ExportAction::exportNetwork;
  int exitStatus = 0;
  std::string standardOutput;  // --help and --version texts
  std::string standardError;   // the usage error
  ExportOptions options;
};

// `arguments` are the arguments after the program name, as given.
ExportCommandLine interpretExportCommandLine(std::span<const std::string_view> arguments);

// The usage error text for `problem`, for problems found after reading the words too
// (a format that GDAL does not have).
std::string exportUsageError(std::string_view problem);

// The usage problem of writing `format` with `options`, when there is one: an option that
// only other formats take, a layer the format has no place for, or Tokyo-datum positions in a
// format of WGS84 alone with --crs native. The format's row says what it takes and holds.
std::optional<std::string> formatMisfit(const ExportFormat& format, const ExportOptions& options);

std::string exportVersionText();
std::string exportHelpText();

}  // namespace railconv
