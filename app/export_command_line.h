// The command line of railconv-export, in the manner of ogr2ogr and GPSBabel:
//   railconv-export [options] RAILWAY_DATA_FILE OUTPUT
// Which formats exist is GDAL's to say: this only reads the words, and the program checks the
// format name or OUTPUT's extension against the formats it has.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "features/network_features.h"
#include "features/network_writer.h"
#include "gis/datum_shift.h"
#include "map/map_options.h"

namespace railconv {

enum class ExportAction { exportNetwork, checkData, showText, listFormats, usageError };

struct ExportOptions {
  std::string railwayDataFile;
  std::string output;
  std::string format;                // -f NAME; empty: OUTPUT's extension decides
  CrsChoice crs = CrsChoice::wgs84;  // --crs
  std::optional<Datum> datum;        // --datum; without it, "2K" in the file name decides
  bool overwrite = false;
  bool quiet = false;
  MapSize mapSize;                      // --size WxH, for the map formats
  std::optional<std::string> mapTitle;  // --title TEXT; without it, the railway data file's name
  WriteOptions write;                   // --layers NAME[,NAME...] and --precision N
  bool layersGiven = false;             // --layers was given (a format must hold them all)
  bool precisionGiven = false;          // --precision was given (text formats only)
  bool strict = false;     // --strict: a position no coordinate system holds stops it (exit 5)
  bool check = false;      // --check: report on the data, write nothing
  bool checkJson = false;  // --json, with --check: the whole list as JSON
};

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

std::string exportVersionText();
std::string exportHelpText();

}  // namespace railconv
