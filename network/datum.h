// The geodetic datum of a run's coordinates. The outputs state the Tokyo datum's parameters
// in their own formats (output/station_file.h, output/track_file.h).
#pragma once

#include <string_view>

namespace railconv {

enum class Datum { tokyo, wgs84 };

// The datum a typed name marks: WGS84 when "2K" (exact case) stands anywhere in it, directory
// parts included; the Tokyo datum otherwise.
inline Datum datumOfTypedName(std::string_view typedName) {
  return typedName.find("2K") != std::string_view::npos ? Datum::wgs84 : Datum::tokyo;
}

}  // namespace railconv
