// station.pot read back: its DAT line and one point a line, as railconv writes them
// ("ORD=POI/tex=LABEL/ido=038'10'17'8/kei=140'53'30'1/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00")
// and as older writers of the format plausibly wrote them: keys in either case and any order,
// positions in degrees, minutes and seconds with or without tenths, or in decimal degrees. A
// label may hold "/": it runs to the next key that the line knows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gdal_driver/text_datum.h"
#include "gdal_driver/text_lines.h"

namespace railconv {

struct PotPoint {
  std::string label;  // Shift-JIS bytes
  double lat = 0;
  double lon = 0;
  std::optional<double> altitude;
  std::optional<int> colour;
  std::string date;  // "01-JAN-95" as written
  std::string time;  // "00:00:00"
};

struct StationPotContent {
  std::string datumLine;       // the DAT line as written, empty when the file has none
  std::optional<Datum> datum;  // none: a datum without a CRS here
  std::vector<PotPoint> points;
  std::vector<SkippedLine> skipped;
};

// station.pot read a line at a time, in file order; a copy holds the state of the reading.
class StationPotParser {
 public:
  // The point of `line` when it is one; otherwise the line is blank, a DAT line, or skipped
  // (lastSkipped()).
  std::optional<PotPoint> read(const TextLine& line);

  // The last DAT line as written (empty while there is none) and the datum it names.
  const std::string& datumLine() const { return datumLine_; }
  std::optional<Datum> datum() const { return datum_; }
  const std::optional<SkippedLine>& lastSkipped() const { return skipped_; }

 private:
  std::string datumLine_;
  std::optional<Datum> datum_;
  std::optional<SkippedLine> skipped_;
};

// True for the start of a station.pot: its first line that is not blank is a DAT line or a
// point line.
bool looksLikeStationPot(std::string_view start);

StationPotContent readStationPot(std::string_view bytes);

}  // namespace railconv
