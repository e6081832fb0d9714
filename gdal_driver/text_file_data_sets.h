// railconv's own outputs as GDAL data sets: a PCX5 track file as its points and its track (one
// feature, a MultiLineString of its segments); station.pot as its points. The datum line
// decides the CRS; a line that cannot be read is a warning with its number.
#pragma once

#include <gdal_priv.h>

#include <memory>
#include <optional>
#include <string>

#include "gdal_driver/text_datum.h"

namespace railconv {

// The data sets of the file `path` whose bytes are `bytes`; `datum` overrides the file's own.
std::unique_ptr<GDALDataset> openTrackFile(const std::string& path, const std::string& bytes,
                                           std::optional<Datum> datum);
std::unique_ptr<GDALDataset> openStationPot(const std::string& path, const std::string& bytes,
                                            std::optional<Datum> datum);

}  // namespace railconv
