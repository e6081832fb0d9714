#include "gdal_driver/text_datum.h"

#include <string>

#include "gdal_driver/text_lines.h"

namespace railconv {

TextDatum textDatumNamed(std::string_view name) {
  name = trimBlanks(name);
  if (startsWithNoCase(name, "Tokyo")) return TextDatum::tokyo;
  std::string letters;
  for (char c : name.substr(0, name.find_first_of("/("))) {
    if (c != ' ' && c != '-' && c != '_') letters += c;
  }
  if (equalsNoCase(letters, "WGS84")) return TextDatum::wgs84;
  return TextDatum::unknown;
}

int epsgOfTextDatum(TextDatum datum) {
  switch (datum) {
    case TextDatum::wgs84:
      return 4326;
    case TextDatum::tokyo:
      return 4301;
    case TextDatum::unknown:
      return 0;
  }
  return 0;
}

}  // namespace railconv
