// The formats railconv-export writes itself, beside GDAL's: the one place where a writer of
// this project is registered (see gis/export_formats.h).
#pragma once

#include <vector>

#include "app/export_command_line.h"
#include "gis/export_formats.h"
#include "map/map_options.h"

namespace railconv {

// The project's formats, drawn as `map` says where they are maps.
std::vector<ProjectFormat> exportProjectFormats(const MapOptions& map = {});

// The map's size and title as the command line chose them; the title is the railway data
// file's name unless --title gave one.
MapOptions mapOptionsOf(const ExportOptions& options);

}  // namespace railconv
