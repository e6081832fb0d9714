// railconv's own outputs as GDAL data sets: a PCX5 track file as its points and its track (a
// feature a segment, as each segment stands under its own header); station.pot as its points.
// The datum line decides the CRS; a line that cannot be read is a warning with its number.
// Files of any size are read as GDAL's drivers read big files: the open reads the file once
// for the counts, the extent, the datum and marks to come back to; features are read from the
// file as they are asked for, in bounded memory.
#pragma once

#include <gdal_priv.h>

#include <memory>
#include <optional>
#include <string>

#include "gdal_driver/text_datum.h"

namespace railconv {

// The data set of the file `path`; `datum` overrides the file's own. Nothing, with an error,
// when the file cannot be read.
std::unique_ptr<GDALDataset> openTrackFile(const std::string& path, std::optional<Datum> datum);
std::unique_ptr<GDALDataset> openStationPot(const std::string& path, std::optional<Datum> datum);

}  // namespace railconv
