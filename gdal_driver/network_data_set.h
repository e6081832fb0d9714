// A railway data file as a GDAL data set: the layers stations, routes, lines and links, as
// railconv-export writes them with --crs native, from the features that the load pass and the
// walk collect.
#pragma once

#include <gdal_priv.h>

#include <memory>
#include <optional>
#include <string>

#include "features/network_features.h"

namespace railconv {

// The data set of the railway data file `path` (any name GDAL's file system opens), its
// datum the `stated` one (the DATUM open option), else the one the file's name marks. A file
// that railconv would stop on gives GDAL an error with railconv's failure line, and no data
// set.
std::unique_ptr<GDALDataset> openRailwayDataFile(const std::string& path,
                                                 std::optional<Datum> stated);

}  // namespace railconv
