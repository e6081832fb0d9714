// What an export wrote, and its closing summary for standard output: one form for every build,
// the Linux export's through GDAL and the Windows build's maps alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "features/network_writer.h"

namespace railconv {

// The index beside the parts of a split export.
inline constexpr const char* kSplitIndexName = "index.csv";

// The points of the chosen line layers (routes, lines, links), before and after.
struct SimplifiedPoints {
  int64_t before = 0;
  int64_t after = 0;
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

// The closing line: "stations 3, routes 1, lines 2, links 4 -> net.gpkg (GPKG, EPSG:4326
// from EPSG:4301 by EPSG:15484)", with OUTPUT as given; then a line for each row without a
// position, for a split export "12 files and index.csv in OUTPUT" (and the files over
// --max-bytes, one feature each that cannot be cut), and after simplification
// "points 1200 -> 310, simplified within 10 m".
std::string summaryLine(const ExportSummary& summary, const std::string& output);

}  // namespace railconv
