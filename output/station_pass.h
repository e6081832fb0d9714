// The station point file "station.pot": a datum line, then one point line per station node
// with the station's label and its latitude and longitude in degrees, minutes, seconds and
// tenths. This pass is the first half of the second reading of the railway data file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input/run_context.h"

namespace railconv {

// Opens the railway data file again, writes station.pot, appends a station for every code
// the ledger does not hold, prints the two station count rows, and leaves the railway data
// file open in run.railwayData after the node section.
void runStationPass(RunContext& run);

// The label of a station name: up to the first blank, at most 56 bytes, never ending in half
// of a two-byte character.
std::string_view stationLabel(const Name60& name);

// The 11-byte coordinate text ddd'mm'ss't of a value in tenths of an arc-second; a part that
// does not fit its field (a negative part, 1000 degrees or more) is asterisks.
std::string coordinateText(int32_t tenthsOfArcSecond);

}  // namespace railconv
