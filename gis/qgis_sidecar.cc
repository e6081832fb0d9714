#include "gis/qgis_sidecar.h"

#include <cpl_vsi.h>

#include <string>

#include "features/export_failure.h"
#include "gis/layer_styles.h"

namespace railconv {
namespace {

// The field of a file of several layers that names each feature's layer (GeoJSON's).
constexpr std::string_view kLayerField = "layer";

}  // namespace

std::filesystem::path qgisSidecarPath(const std::filesystem::path& dataFile) {
  std::filesystem::path path = dataFile;
  return path.replace_extension(".qml");
}

void writeQgisSidecar(const std::filesystem::path& dataFile, std::span<const NetworkLayer> layers,
                      const WriteGuard& guard) {
  // A data file named as its style would be (a GeoJSON file "style.qml") has no place for one.
  if (layers.empty() || qgisSidecarPath(dataFile) == dataFile) return;
  std::string style =
      layers.size() == 1 ? qgisLayerStyle(layers.front()) : qgisCombinedStyle(layers, kLayerField);
  std::filesystem::path path = qgisSidecarPath(dataFile);
  VSILFILE* file = VSIFOpenL(guard.guardedPath(path).c_str(), "wb");
  if (file == nullptr) {
    throw ExportFailure(kOutputRefusedStatus, "cannot write " + path.string());
  }
  bool written = VSIFWriteL(style.data(), 1, style.size(), file) == style.size();
  bool closed = VSIFCloseL(file) == 0;
  // The guard's note names the cause (a full disk); without one, the plain refusal.
  if (std::optional<std::string> refused = guard.failure()) {
    throw ExportFailure(kOutputRefusedStatus, *refused);
  }
  if (!written || !closed) {
    throw ExportFailure(kOutputRefusedStatus, "cannot write " + path.string());
  }
}

}  // namespace railconv
