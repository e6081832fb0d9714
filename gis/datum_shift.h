// The export's coordinate reference system. Positions on the Tokyo datum go to WGS84 with the
// datum shift that PROJ chooses for Japan (EPSG:15484, "Tokyo to WGS 84 (108)", today: the
// three-parameter shift that the track files declare); or they stay on the input's datum,
// which the output then declares. Longitude comes first, as GIS software traditionally has it.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "features/format_row.h"
#include "features/network_features.h"
#include "features/network_writer.h"

namespace railconv {

// PROJ's datum shift from EPSG:4301 to EPSG:4326 for the area of Japan.
class TokyoToWgs84 {
 public:
  // Throws ExportFailure when PROJ offers no such shift (a missing or broken proj.db).
  TokyoToWgs84();
  ~TokyoToWgs84();
  TokyoToWgs84(const TokyoToWgs84&) = delete;
  TokyoToWgs84& operator=(const TokyoToWgs84&) = delete;

  // "EPSG:15484": the authority and code of the operation PROJ chose.
  const std::string& operationId() const { return operationId_; }

  // Shifts the positions in place, but for those that are not on the globe (a latitude beyond
  // the poles, features/japan_area.h), which stay as they are. A position that PROJ refuses
  // besides throws ExportFailure. Many positions are shifted in slices on several threads,
  // each by a copy of the operation, to the same bits as on one.
  void shift(std::span<LonLat> positions) const;

 private:
  struct Proj;
  std::unique_ptr<Proj> proj_;
  std::string operationId_;
};

// Puts `features` on the CRS that the export writes and says which it is: with
// CrsChoice::wgs84, Tokyo-datum features are shifted and declared EPSG:4326; with
// CrsChoice::native they stay as they are and are declared EPSG:4301 or EPSG:4326.
OutputCrs moveToOutputCrs(NetworkFeatures& features, CrsChoice choice);

}  // namespace railconv
