// Which CRS an export's features go on, decided once for the builds with PROJ and without.
#pragma once

#include <string>
#include <utility>

#include "features/format_row.h"
#include "features/network_features.h"
#include "features/network_writer.h"
#include "network/datum.h"

namespace railconv {

// The features on the CRS they are written on, and that CRS. Positions stated on WGS84 stay
// as they are, and so do Tokyo's when the native CRS was chosen; otherwise
// `shiftToWgs84(features)` moves every position and returns the operation it applied.
template <class ShiftToWgs84>
OutputCrs moveToOutputCrsBy(NetworkFeatures& features, CrsChoice choice,
                            ShiftToWgs84&& shiftToWgs84) {
  if (features.datum == Datum::wgs84) return OutputCrs{kWgs84Epsg, ""};
  if (choice == CrsChoice::native) return OutputCrs{kTokyoEpsg, ""};
  std::string operation = std::forward<ShiftToWgs84>(shiftToWgs84)(features);
  features.datum = Datum::wgs84;
  return OutputCrs{kWgs84Epsg, std::move(operation)};
}

}  // namespace railconv
