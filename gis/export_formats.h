// The formats the export writes: one table, a row a format, that the command line (-f and
// OUTPUT's extension, the options and layers that fit), --formats, --help's list, the writer
// and the manual page's list all read. Its rows are the GDAL vector drivers of
// gis/export_formats.cc that this GDAL has, and the formats this project writes itself (the
// maps' SVG and HTML, app/railconv-export/map_formats.cc).
//
// A format written by this project is a NetworkWriter: it takes the NetworkFeatures already on
// the output CRS and writes them to the path it is given. To add one, give FormatCatalog a row
// with its name, extensions and a factory for its writer; -f, the extension table, --formats and
// the closing summary then know it. A project format with the name of a GDAL driver (GDAL reads
// SVG) takes the name.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/format_row.h"
#include "features/network_writer.h"
#include "gis/gdal_network_writer.h"

namespace railconv {

// The format table's GDAL rows, in its order, whether this GDAL has them or not.
const std::vector<ExportFormat>& gdalFormatRows();
// Their names.
std::vector<std::string> gdalFormatNames();

// Whether OUTPUT is a folder for `options`: a format of one file a layer with several layers,
// or with one layer and OUTPUT not named as that layer's file (".shp").
bool writesFolderFor(const ExportFormat& format, const WriteOptions& options,
                     const std::filesystem::path& output);

class FormatCatalog {
 public:
  // Registers GDAL's drivers (once for the process, as GDAL does it).
  explicit FormatCatalog(std::vector<ExportFormat> projectFormats);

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

  std::vector<ExportFormat> projectFormats_;
};

}  // namespace railconv
