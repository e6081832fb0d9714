// The geodetic datum of a run's coordinates, and the parameters of the Tokyo datum that the
// outputs state beside them.
#pragma once

#include <string_view>

namespace railconv {

enum class Datum { tokyo, wgs84 };

// The datum a typed name marks: WGS84 when "2K" (exact case) stands anywhere in it, directory
// parts included; the Tokyo datum otherwise.
inline Datum datumOfTypedName(std::string_view typedName) {
  return typedName.find("2K") != std::string_view::npos ? Datum::wgs84 : Datum::tokyo;
}

// The Tokyo datum: the Bessel 1841 ellipsoid, placed by a shift of its centre, as a
// three-parameter transformation to WGS84 (differences are WGS84 minus Bessel).
namespace tokyo_datum {
inline constexpr double kSemiMajorAxisDifference = 739.845;  // metres
inline constexpr double kFlatteningDifference = 1.0037485e-5;
// The shift of the centre, in metres. station.pot states it rounded to whole metres.
inline constexpr double kShiftX = -146.414;
inline constexpr double kShiftY = 507.337;
inline constexpr double kShiftZ = 680.507;
}  // namespace tokyo_datum

}  // namespace railconv
