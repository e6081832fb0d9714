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

// How a track file's points give their positions ("U  LAT LON DEG" or "DM").
enum class PositionUnit { degrees, degreesMinutes };

// A track file read a line at a time, in file order. A copy holds the whole state of the
// reading, so that a reading can start again at a line further on (a mark of a big file).
class TrackFileParser {
 public:
  // The point of `line` when it is one; otherwise what the line changes (a header, the units,
  // the datum), or it is skipped (lastSkipped()).
  std::optional<TrackPointRow> read(const TextLine& line);

  // The segment begun last (that of the last point read): its header's name (Shift-JIS
  // bytes) and its number, from 1; 0 before the first.
  const std::string& segmentName() const { return segmentName_; }
  int64_t segmentNumber() const { return segmentNumber_; }
  // The "M" line as written (empty while there is none) and the datum it names.
  const std::string& datumLine() const { return datumLine_; }
  std::optional<Datum> datum() const { return datum_; }
  // Why the last line read was skipped, when it was.
  const std::optional<SkippedLine>& lastSkipped() const { return skipped_; }

 private:
  void header(std::string_view text);
  void units(const TextLine& line);
  std::optional<TrackPointRow> point(const TextLine& line);
  void beginSegment();
  void skip(const TextLine& line, std::string reason);

  std::string datumLine_;
  std::optional<Datum> datum_ = Datum::wgs84;
  std::string pendingName_;
  std::string segmentName_;
  int64_t segmentNumber_ = 0;
  PositionUnit unit_ = PositionUnit::degrees;
  std::optional<SkippedLine> skipped_;
};

// True for the start of a track file: its first line that is not blank is the header
// "H  SOFTWARE NAME & VERSION".
bool looksLikeTrackFile(std::string_view start);

TrackFileContent readTrackFile(std::string_view bytes);

}  // namespace railconv
