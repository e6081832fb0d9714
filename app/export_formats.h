// The formats railconv-export writes itself, beside GDAL's: the one place where a writer of
// this project is registered (see gis/export_formats.h).
#pragma once

#include <vector>

#include "gis/export_formats.h"

namespace railconv {

std::vector<ProjectFormat> exportProjectFormats();

}  // namespace railconv
