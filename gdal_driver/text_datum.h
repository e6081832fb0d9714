// The datum that a track file's datum line or station.pot's DAT line names: the two that
// railconv writes have a CRS; any other is kept as text, without one.
#pragma once

#include <optional>
#include <string_view>

#include "network/datum.h"

namespace railconv {

// "Tokyo", "Tokyo mean/Bessel ...", "WGS 84", "WGS84", "wgs-84": by its first word; none for
// a datum without a CRS here.
std::optional<Datum> textDatumNamed(std::string_view name);

// The EPSG code of the datum's geographic CRS, 0 for none.
int epsgOfTextDatum(std::optional<Datum> datum);

}  // namespace railconv
