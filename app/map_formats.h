// The map formats of railconv-export: the network as an SVG picture and as an offline HTML
// page, written by this project's map writers (no GDAL driver takes part).
#pragma once

#include <vector>

#include "app/export_command_line.h"
#include "gis/export_formats.h"
#include "map/map_options.h"

namespace railconv {

// SVG (.svg) and HTML (.html, .htm), drawn at `options`' size with its title.
// The format table's rows of this project's own formats.
std::vector<ExportFormat> mapFormats(const MapOptions& options = {});

// The map's size and title as the command line chose them; the title is the railway data
// file's name unless --title gave one.
MapOptions mapOptionsOf(const ExportOptions& options);

// The title line's name for what the positions are on.
std::string mapCrsName(const OutputCrs& crs);

}  // namespace railconv
