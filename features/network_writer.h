// What every output format of the export implements: GDAL's drivers and the formats this
// project writes itself. A writer gets the features already on the output CRS, and a path that
// does not exist yet in a private folder; moving the result to OUTPUT is not its business.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "features/network_layers.h"
#include "network/datum.h"

namespace railconv {

// The coordinate reference system the features are on when a writer gets them.
struct OutputCrs {
  int epsg = kWgs84Epsg;  // kWgs84Epsg or kTokyoEpsg, longitude first
  std::string operation;  // the datum shift applied ("EPSG:15484"), empty when none was
};

// What the user chose of an export's make-up.
struct WriteOptions {
  std::vector<NetworkLayer> layers = allNetworkLayers();  // in the order they are written
  // Decimals of a coordinate where a format writes them as text: 7 is about 1 cm.
  int coordinatePrecision = 7;
};

// Told how far the writing has come; it may stop the export by throwing (an interrupt).
class ProgressReport {
 public:
  virtual ~ProgressReport() = default;
  // `done` runs from 0 to 1.
  virtual void advance(double done) = 0;
  // True once the export is to stop (an interrupt came); advance() then throws. A writer asks
  // it where it cannot call advance() (inside a driver's close).
  virtual bool stopRequested() const { return false; }
  // Where the export is staged (the private folder), or empty once it is gone: for a stop
  // that cannot wait for the writer.
  virtual void stagedIn(const std::filesystem::path& privateFolder) { (void)privateFolder; }
};

// A layer as written, for the closing summary.
struct WrittenLayer {
  std::string name;
  int64_t features = 0;  // written
  int64_t leftOut = 0;   // features without positions that the format cannot hold
};

class NetworkWriter {
 public:
  virtual ~NetworkWriter() = default;
  // Writes the features to `target` and returns the layers written in order. Throws
  // ExportFailure when the output cannot be made; what it leaves under `target` then is removed
  // by the caller.
  virtual std::vector<WrittenLayer> write(const NetworkFeatures& features, const OutputCrs& crs,
                                          const std::filesystem::path& target,
                                          ProgressReport& progress) = 0;
  // What the format's library warned of during the last write (a value cut to fit, say).
  virtual std::vector<std::string> warnings() const { return {}; }
};

// The number of features in all four layers, for progress.
inline int64_t featureTotal(const NetworkFeatures& features) {
  return static_cast<int64_t>(features.stations.size() + features.routes.size() +
                              features.lines.size() + features.links.size());
}

}  // namespace railconv
