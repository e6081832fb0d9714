// The names by which an option states the railway data file's datum, in any case: "tokyo" and
// "wgs84" (railconv-export's --datum, the GDAL plugin's DATUM open option).
#pragma once

#include <optional>
#include <string_view>

#include "network/datum.h"

namespace railconv {

inline std::optional<Datum> datumOptionNamed(std::string_view value) {
  auto named = [value](std::string_view name) {
    if (value.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = value[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i]) return false;
    }
    return true;
  };
  if (named("tokyo")) return Datum::tokyo;
  if (named("wgs84")) return Datum::wgs84;
  return std::nullopt;
}

}  // namespace railconv
