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

#include "features/network_writer.h"

namespace railconv {

enum class LayerPlacement { oneDataSet, dataSetPerLayer, oneLayer };

// The styles that travel with the data, in the form the format has for them.
enum class StyleForm {
  none,
  layerStylesTable,  // GeoPackage: QGIS's layer_styles table, a QML and an SLD style per layer
  sharedStyles,      // KML (LIBKML): a shared Style per route class and station kind
  featureStyles,     // KML (GDAL's own driver): the same style written in each placemark
  gpxElements,       // GPX: the track's <type> and <desc>
  qgisSidecar,       // Shapefile, FlatGeobuf, GeoJSON: a QGIS style (.qml) beside each file
};

// How the export uses a driver, as its row of the format table says (gis/export_formats.h);
// a format of this project's own has the plain one of one file that holds any layer.
struct GdalFormat {
  std::string driver;
  LayerPlacement placement = LayerPlacement::oneDataSet;
  std::string layerFileExtension;  // "shp" for one data set per layer, else empty
  // The files that go with a layer's file (a Shapefile's ".shx", ".dbf", ...), beside it.
  std::vector<std::string> companionExtensions;
  bool wgs84Only = false;                   // no way to declare another datum
  std::vector<std::string> dataSetOptions;  // "NAME=VALUE" as GDAL takes them
  std::vector<std::string> layerOptions;
  bool precisionOption = false;  // takes COORDINATE_PRECISION from the write options
  // Writes coordinates as decimal text: they are rounded to the write options' decimals.
  bool textCoordinates = false;
  bool dbfFieldNames = false;       // field names of at most 10 characters, fixed widths
  bool dropsEmptyGeometry = false;  // a feature without geometry is not stored (FlatGeobuf)
  bool pointsNeedGeometry = false;  // a point feature without geometry is refused (GPX)
  bool cdataTexts = false;        // writes texts as XML CDATA and cannot hold "]]>" in one (libkml)
  bool namesItsFeatures = false;  // `Name` and `Description` fields become the feature's own
  bool nameElement = false;       // a `name` field is the feature's shown name (KML, GPX)
  StyleForm styles = StyleForm::none;
  std::vector<NetworkLayer> heldLayers;  // the layers it has a place for; empty: all
  std::vector<std::string> layerNames;   // its own names for them (GPX), else the network's
};

// Whether OUTPUT `output` is the one data set of a single layer of `format` (a format of one
// data set a layer, OUTPUT named with the layer file's extension), not a folder of them.
bool isLayerFile(const GdalFormat& format, const std::filesystem::path& output);

std::unique_ptr<NetworkWriter> makeGdalNetworkWriter(GdalFormat format, WriteOptions options);

}  // namespace railconv
