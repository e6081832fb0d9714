// The export through one of GDAL's vector drivers. Formats that hold several layers get the
// chosen layers in one data set (GeoPackage in one transaction, KML one folder per layer);
// GeoJSON and GeoJSONSeq get them as one layer of one file, each feature with a `layer`
// property; formats that hold one layer a file (Shapefile, FlatGeobuf, CSV, ...) get a folder
// with one data set per layer, named after the layer, or with one layer chosen that data set
// alone; GPX takes the stations as waypoints and the routes as tracks, GPX's own kinds of
// features.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "features/format_row.h"
#include "features/network_writer.h"

namespace railconv {

// Whether OUTPUT `output` is the one data set of a single layer of `format` (a format of one
// data set a layer, OUTPUT named with the layer file's extension), not a folder of them.
bool isLayerFile(const GdalFormat& format, const std::filesystem::path& output);

std::unique_ptr<NetworkWriter> makeGdalNetworkWriter(GdalFormat format, WriteOptions options);

}  // namespace railconv
