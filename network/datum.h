// The geodetic datum of a run's coordinates, and the EPSG codes of its two geographic CRSs. The
// outputs state the Tokyo datum's parameters in their own formats (output/station_file.h,
// output/track_file.h); the export and the GDAL driver declare these codes.
#pragma once

#include <optional>
#include <string_view>

namespace railconv {

enum class Datum { tokyo, wgs84 };

// The geographic CRSs of the two datums (Tokyo: Bessel 1841).
inline constexpr int kTokyoEpsg = 4301;
inline constexpr int kWgs84Epsg = 4326;

inline constexpr int epsgOfDatum(Datum datum) {
  return datum == Datum::wgs84 ? kWgs84Epsg : kTokyoEpsg;
}

// The datum of a railway data file's positions, decided once for a run before its walk: the
// one stated for it (railconv-export's --datum, the GDAL driver's DATUM open option), else the
// one its typed name marks, WGS84 when "2K" (exact case) stands anywhere in it, directory
// parts included, the Tokyo datum otherwise. The walk tells its sinks the value it is given
// (network/network_walk.h), so that the walk and the runner see the same one.
inline Datum datumOfRailwayDataFile(std::string_view typedName,
                                    std::optional<Datum> stated = std::nullopt) {
  if (stated) return *stated;
  return typedName.find("2K") != std::string_view::npos ? Datum::wgs84 : Datum::tokyo;
}

}  // namespace railconv
