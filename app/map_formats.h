// The map formats of railconv-export: the network as an SVG picture and as an offline HTML
// page, written by this project's map writers (no GDAL driver takes part).
#pragma once

#include <vector>

#include "gis/export_formats.h"
#include "map/map_options.h"

namespace railconv {

// SVG (.svg) and HTML (.html, .htm), drawn at `options`' size with its title.
std::vector<ProjectFormat> mapFormats(const MapOptions& options);

// The title line's name for what the positions are on.
std::string mapCrsName(const OutputCrs& crs);

}  // namespace railconv
