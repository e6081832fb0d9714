// The names by which an option states the railway data file's datum, in any case: "tokyo" and
// "wgs84" (railconv-export's --datum, the GDAL plugin's DATUM open option).
#pragma once

#include <optional>
#include <string_view>

#include "features/name_in_any_case.h"
#include "network/datum.h"

namespace railconv {

inline std::optional<Datum> datumOptionNamed(std::string_view value) {
  if (sameNameInAnyCase(value, "tokyo")) return Datum::tokyo;
  if (sameNameInAnyCase(value, "wgs84")) return Datum::wgs84;
  return std::nullopt;
}

}  // namespace railconv
