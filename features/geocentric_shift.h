// The shift of positions from the Tokyo datum to WGS84 that PROJ chooses for Japan
// (EPSG:15484, "Tokyo to WGS 84 (108)"), computed here without PROJ for the builds that have
// none (the Windows build). It is a translation of the earth-centred coordinates: a position on
// Bessel 1841 to X, Y, Z, moved by (-146.414, 507.337, 680.507) m, and back to a position on
// WGS 84, each step as PROJ computes it (its cart conversion forward and inverse, its helmert
// translation), so that both builds write the same decimals.
#pragma once

#include <optional>
#include <string_view>

#include "features/network_features.h"

namespace railconv {

// The operation's authority and code, as the export's summary names it.
inline constexpr std::string_view kTokyoToWgs84Operation = "EPSG:15484";

// The position on WGS84 of `tokyo`, a longitude and latitude on the Tokyo datum at height 0;
// nothing for a latitude beyond the poles or a coordinate that is not a number, which PROJ
// refuses too.
std::optional<LonLat> shiftTokyoToWgs84(LonLat tokyo);

}  // namespace railconv
