/*
 * Matches datum text to Tokyo by its beginning, or to WGS84 by its whole name before any "/" or
 * "(".
 */
#include "gdal_driver/text_datum.h"

#include <string>

#include "gdal_driver/text_lines.h"

namespace railconv {

std::optional<Datum> textDatumNamed(std::string_view name) {
  name = trimBlanks(name);
  if (startsWithNoCase(name, "Tokyo")) return Datum::tokyo;
  std::string letters;
  // "wgs-84 (x)" is cut to "wgs-84 " and becomes "wgs84".
  for (char c : name.substr(0, name.find_first_of("/("))) {
    if (c != ' ' && c != '-' && c != '_') letters += c;
  }
  if (equalsNoCase(letters, "WGS84")) return Datum::wgs84;
  return std::nullopt;
}

int epsgOfTextDatum(std::optional<Datum> datum) {
  return datum ? epsgOfDatum(*datum) : 0;
}

}  // namespace railconv
