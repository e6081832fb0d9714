// One export: the features put on the output CRS, written by the format's writer under a
// private name beside OUTPUT, and moved to OUTPUT when complete.
#pragma once

#include <string>
#include <vector>

#include "features/network_features.h"
#include "features/network_writer.h"
#include "features/positions_lacking.h"
#include "gis/datum_shift.h"
#include "gis/export_formats.h"
#include "gis/network_simplify.h"
#include "gis/network_split.h"
#include "gis/staged_output.h"

namespace railconv {

struct ExportRequest {
  ExportFormat format;
  CrsChoice crs = CrsChoice::wgs84;
  OutputTarget target;
  WriteOptions options = {};  // the layers and the coordinate precision
  // A position that no coordinate system holds stops the export (--strict) rather than leaving
  // its feature without it.
  bool strict = false;
  double simplifyMetres = 0;  // --simplify METRES; 0: the lines as they are
  SplitOptions split = {};    // any: OUTPUT is a folder of parts and index.csv
};

struct ExportSummary {
  std::string format;
  OutputCrs crs;
  int sourceEpsg = kTokyoEpsg;  // the datum of the input
  std::vector<WrittenLayer> layers;
  std::vector<std::string> warnings;  // of all layers, for standard error
  // Each row whose position no coordinate system holds (a latitude of 2777 degrees), as
  // "row N: ...": its feature is written without it, and the maps mark it.
  std::vector<std::string> withoutPositions;
  double simplifyMetres = 0;
  SimplifiedPoints simplified;  // with simplifyMetres above 0
  int64_t parts = 0;            // the files of a split export, index.csv aside
  int64_t partsOverBytes = 0;   // of them, over --max-bytes: one feature that cannot be cut
};

// Writes `features` as `request` says. Throws ExportFailure (its message without OUTPUT's
// name, which the caller puts in front); OUTPUT is then as it was before.
ExportSummary exportNetwork(NetworkFeatures features, const ExportRequest& request,
                            ProgressReport& progress);

// The closing line: "stations 3, routes 1, lines 2, links 4 -> net.gpkg (GPKG, EPSG:4326
// from EPSG:4301 by EPSG:15484)", with OUTPUT as given; then a line for each row without a
// position, for a split export "12 files and index.csv in OUTPUT" (and the files over
// --max-bytes, one feature each that cannot be cut), and after simplification
// "points 1200 -> 310, simplified within 10 m".
std::string summaryLine(const ExportSummary& summary, const std::string& output);

}  // namespace railconv
