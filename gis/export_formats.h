// The formats the export writes: the GDAL vector drivers of the format table that this GDAL
// has, and the formats this project writes itself.
//
// A format written by this project (the map's SVG and HTML, say) is a NetworkWriter: it takes
// the NetworkFeatures already on the output CRS and writes them to the path it is given. To add
// one, append a ProjectFormat with its name, extensions and a factory for its writer to the list
// that railconv-export passes to FormatCatalog (exportProjectFormats(), app/export_formats.cc);
// -f, the extension table, --formats and the closing summary then know it. A project format
// with the name of a GDAL driver (GDAL reads SVG) takes the name.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gis/network_writer.h"

namespace railconv {

using WriterFactory = std::function<std::unique_ptr<NetworkWriter>(const WriteOptions&)>;

struct ProjectFormat {
  std::string name;                     // as -f takes it
  std::string description;              // one line for --formats
  std::vector<std::string> extensions;  // with the dot: ".svg"
  bool wgs84Only = false;               // true when the format has no way to declare a datum
  bool writesFolder = false;            // true when OUTPUT becomes a folder
  WriterFactory makeWriter;
};

// How a format holds the layers: all of them in one file (GPKG, KML, GeoJSON with a `layer`
// property), or one file (set) a layer (Shapefile, FlatGeobuf, CSV), where OUTPUT is a folder
// when more than one layer is chosen and the file itself when one is.

struct ExportFormat {
  std::string name;
  bool writtenByGdal = true;
  bool wgs84Only = false;
  bool writesFolder = false;  // with more than one layer
  WriterFactory makeWriter;
  std::string layerFileExtension = {};  // of a layer's file where it writes a folder: "shp"
  std::vector<std::string> companionExtensions = {};  // files that go with it: ".dbf", ...
  bool precisionApplies = false;              // --precision changes its coordinates (GeoJSON)
  std::vector<NetworkLayer> heldLayers = {};  // the layers it has a place for; empty: all four
};

// Whether OUTPUT is a folder for `options`: a format of one file a layer with several layers,
// or with one layer and OUTPUT not named as that layer's file (".shp").
bool writesFolderFor(const ExportFormat& format, const WriteOptions& options,
                     const std::filesystem::path& output);

class FormatCatalog {
 public:
  // Registers GDAL's drivers (once for the process, as GDAL does it).
  explicit FormatCatalog(std::vector<ProjectFormat> projectFormats);

  // The format named `name` (any case), when it can be written.
  std::optional<ExportFormat> byName(std::string_view name) const;
  // The format that OUTPUT's extension stands for (.gpkg .geojson .json .geojsonl .kml .gpx
  // .shp .fgb .csv as the format table has them, and the project formats' own), when it has
  // one.
  std::optional<ExportFormat> byOutputName(std::string_view output) const;
  // The --formats text: one line per format with its extensions and description.
  std::string listing() const;

 private:
  std::optional<ExportFormat> projectFormat(std::string_view name) const;

  std::vector<ProjectFormat> projectFormats_;
};

}  // namespace railconv
