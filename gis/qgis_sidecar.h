// QGIS looks beside a layer's file for a style of the same name (routes.shp: routes.qml) and
// loads it as the layer's default style. The export writes one beside each file of a format
// that has no place for styles inside it (Shapefile, FlatGeobuf, GeoJSON), through the write
// guard and inside the staged export, so that it is published with the data or not at all.
#pragma once

#include <filesystem>
#include <span>

#include "features/network_layers.h"
#include "gis/guarded_files.h"

namespace railconv {

// Where QGIS looks for the style of `dataFile`: the same name with ".qml".
std::filesystem::path qgisSidecarPath(const std::filesystem::path& dataFile);

// Writes the style of `dataFile`, which holds `layers`: the layer's own style for one layer,
// one style by the `layer` field for several; none when `dataFile` itself ends in ".qml".
// ExportFailure when the file system refuses it.
void writeQgisSidecar(const std::filesystem::path& dataFile, std::span<const NetworkLayer> layers,
                      const WriteGuard& guard);

}  // namespace railconv
