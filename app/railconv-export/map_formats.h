// The format table's rows of the map formats: the network as an SVG picture and as an offline
// HTML page, written by the map writers of map/ (no GDAL driver takes part), the page with the
// data check's findings.
#pragma once

#include <vector>

#include "app/railconv-export/export_command_line.h"
#include "features/format_row.h"
#include "map/map_options.h"
#include "map/map_writer.h"

namespace railconv {

// SVG (.svg) and HTML (.html, .htm), drawn at `options`' size with its title: the stations and
// the routes, the only formats that take --size and --title. The page's problems layer is
// what `findProblems` finds (mapProblemsFinder); none, for the formats' list, draws no layer.
std::vector<ExportFormat> mapFormats(const MapOptions& options = {},
                                     MapProblemsFinder findProblems = {});

// The map's size and title as the command line chose them; the title is the railway data
// file's name unless --title gave one.
MapOptions mapOptionsOf(const ExportOptions& options);

}  // namespace railconv
