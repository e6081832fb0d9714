// What this build of railconv-export writes: every format of the format table where GDAL is
// linked (export_build_gdal.cc), the maps alone in the Windows build, which has no GDAL
// (export_build_maps.cc). The command line's --help and the fit of options to formats read it.
#pragma once

#include <string_view>
#include <vector>

#include "features/format_row.h"
#include "messages/messages.h"

namespace railconv {

struct ExportBuild {
  // Every format row of this build, GDAL's whether this GDAL has the driver or not.
  std::vector<ExportFormat> formats;
  // --help's texts, in English (marked for the catalog, translated where they are shown): its
  // paragraph on what the program does, its line for --formats, the lines before and the
  // paragraphs after the list of formats, and the paragraph on the exit statuses.
  const char* about = "";
  const char* formatsHelp = "";
  const char* formatsHeading = "";
  const char* formatsNote = "";
  const char* exitStatus = "";
};

ExportBuild exportBuild();

// What a build without GDAL says of the formats it lacks, in --help and --formats.
inline constexpr const char* kNoGdalFormatsNote = trLater(
    "The GDAL formats (GeoPackage, GeoJSON, KML, GPX, Shapefile, FlatGeobuf, CSV)\n"
    "are not in the Windows build: open the HTML map in a browser, or make a\n"
    "GeoPackage with railconv-export on Linux and open it in QGIS for Windows.\n");

}  // namespace railconv
