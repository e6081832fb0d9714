// One row of the export's format table, the plain data that the command line (-f and
// OUTPUT's extension, the options and layers that fit), --formats, --help's list and the
// writer read: its name, extensions, how it holds the layers, and the factory of its writer.
// The rows themselves are the GDAL drivers' (gis/export_formats.cc) and the maps'
// (app/railconv-export/map_formats.cc); this holds no GDAL, so that a build without GDAL (the
// Windows build, the maps alone) has the same table.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "features/name_in_any_case.h"
#include "features/network_writer.h"

namespace railconv {

// The CRS the export writes: WGS84, the Tokyo datum shifted to it, or the input's own datum.
enum class CrsChoice { wgs84, native };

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

// How the export uses a driver, as its row of the format table says (gis/export_formats.cc);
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

using WriterFactory = std::function<std::unique_ptr<NetworkWriter>(const WriteOptions&)>;

// One row of the format table.
struct ExportFormat {
  std::string name;                     // as -f takes it (any case); a GDAL driver's own name
  std::string description;              // its --formats line; empty: the GDAL driver's long name
  std::vector<std::string> extensions;  // of OUTPUT that choose it, with the dot: ".gpkg"
  // How it holds the layers (one file, or one file a layer and which), the CRS it allows, and
  // for a GDAL driver its options; a project format's is the plain one file of any layer.
  // The layers it holds are use.heldLayers (empty: all four).
  GdalFormat use;
  WriterFactory makeWriter;  // the GDAL writer with `use`, or the project's own
  // The options it takes of those that only some formats take ("--precision"); the command
  // line's table says which those are.
  std::vector<std::string_view> options = {};

  bool writtenByGdal() const { return !use.driver.empty(); }
  // OUTPUT is a folder with more than one layer chosen.
  bool writesFolder() const { return use.placement == LayerPlacement::dataSetPerLayer; }
  bool takes(std::string_view option) const {
    return std::find(options.begin(), options.end(), option) != options.end();
  }
  bool holds(NetworkLayer layer) const {
    return use.heldLayers.empty() ||
           std::find(use.heldLayers.begin(), use.heldLayers.end(), layer) != use.heldLayers.end();
  }
};

}  // namespace railconv
