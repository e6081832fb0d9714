// The GDAL vector driver "Railway": a railway data file, a PCX5 track file or a station.pot,
// each told by its content, opened read-only.
#pragma once

#include <string_view>

namespace railconv {

inline constexpr std::string_view kDriverName = "Railway";

// What a file's first bytes are to the driver.
enum class RailwayFileKind { none, railwayData, trackFile, stationPot };

// `start` is the file's first bytes, `wholeFile` whether they are all of it.
RailwayFileKind railwayFileKindOf(std::string_view start, bool wholeFile = false);

// Registers the driver with GDAL's driver manager, once.
void registerRailwayDriver();

}  // namespace railconv
