// The export through one of GDAL's vector drivers. Formats that hold several layers get the
// four layers in one data set (GeoPackage in one transaction, KML one folder per layer); formats
// that hold one layer a file (Shapefile, GeoJSON, FlatGeobuf, CSV, ...) get a folder with one
// data set per layer, named after the layer; GPX takes the stations as waypoints and the routes
// as tracks, GPX's own kinds of features.
#pragma once

#include <memory>
#include <string>

#include "gis/network_writer.h"

namespace railconv {

enum class LayerPlacement { oneDataSet, dataSetPerLayer };

// How the export uses a driver: its name and where the layers go.
struct GdalFormat {
  std::string driver;
  LayerPlacement placement = LayerPlacement::oneDataSet;
  std::string layerFileExtension;  // "shp" for one data set per layer, else empty
};

// The way the export uses `driverName`, by what the driver holds.
GdalFormat gdalFormatFor(const std::string& driverName);

std::unique_ptr<NetworkWriter> makeGdalNetworkWriter(GdalFormat format);

}  // namespace railconv
