// A PCX5 track file read back: what railconv writes ("T  N35.6895000 E139.6917000" rows in
// decimal degrees, one "H  LATITUDE    LONGITUDE" header and a named header before each
// segment, the datum line only for Tokyo) and what older writers of the format wrote (degrees
// and minutes with "U  LAT LON DM", a date, a time and an altitude after the position, one
// track without segment headers, "H  TN name" track names).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gdal_driver/text_datum.h"
#include "gdal_driver/text_lines.h"

namespace railconv {

struct TrackPointRow {
  double lat = 0;
  double lon = 0;
  std::string date;                // "01-JAN-95" as written, empty when the row has none
  std::string time;                // "00:00:00"
  std::optional<double> altitude;  // none for the format's -9999
};

struct TrackSegmentRows {
  std::string name;  // the header before it, Shift-JIS bytes ("NAME(0001)")
  std::vector<TrackPointRow> points;
};

struct TrackFileContent {
  std::string datumLine;  // the "M" line as written, empty when the file has none (WGS 84)
  std::optional<Datum> datum = Datum::wgs84;  // none: a datum without a CRS here
  std::vector<TrackSegmentRows> segments;
  bool hasTimes = false;
  bool hasAltitudes = false;
  std::vector<SkippedLine> skipped;
};

// True for the start of a track file: its first line that is not blank is the header
// "H  SOFTWARE NAME & VERSION".
bool looksLikeTrackFile(std::string_view start);

TrackFileContent readTrackFile(std::string_view bytes);

}  // namespace railconv
