// The rows of a PCX5 track file: a header that names the datum, then one segment per link
// reference of the lines that go to the file, each with its name row and its point rows in
// decimal degrees.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/name60.h"
#include "input/railway_records.h"
#include "network/datum.h"
#include "textio/record_writer.h"

namespace railconv {

// The datum row of the Tokyo datum, "M  G Tokyo  116 DA DF DX DY DZ": the semi-major axis and
// flattening differences and the shift in metres, 7 significant digits (the flattening's cut,
// not rounded, as the format has always shown it).
inline constexpr std::string_view kTrackFileTokyoDatumValues =
    "+7.398450e+02 +1.003748e-05 -1.464140e+02 +5.073370e+02 +6.805070e+02";

void writeTrackHeader(RecordWriter& file, Datum datum);

// The segment rows: an empty row, "H  " + the line route's name before its first blank +
// "(nnnn)", an empty row, the column row, and one row per point.
void writeSegment(RecordWriter& file, const Name60& lineRouteName, int32_t segmentNumber,
                  std::span<const Point> points);

}  // namespace railconv
