// The rows of the station point file "station.pot": a datum line, then one point line per
// station node with the station's label and its latitude and longitude in degrees, minutes,
// seconds and tenths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input/railway_records.h"
#include "network/datum.h"
#include "textio/record_writer.h"

namespace railconv {

inline constexpr std::string_view kStationFileName = "station.pot";

// The Tokyo datum as the point file states it: the ellipsoid, its semi-major axis and
// flattening differences (the latter times 10^4), and the shift in whole metres.
inline constexpr std::string_view kPointFileTokyoDatum = "1841/739.845/0.10037485/-146/507/681";

void writeDatumLine(RecordWriter& file, Datum datum);
void writeStationLine(RecordWriter& file, std::string_view label, const NodeRecord& node);

}  // namespace railconv
