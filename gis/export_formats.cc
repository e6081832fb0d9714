#include "gis/export_formats.h"

#include <gdal_priv.h>

#include <algorithm>
#include <filesystem>
#include <new>

#include "features/format_listing.h"
#include "gis/gdal_messages.h"
#include "gis/gdal_network_writer.h"
#include "messages/messages.h"

namespace railconv {
namespace {

// The format table's GDAL rows: the drivers the export writes, with OUTPUT's extensions for
// them and how the export uses each. Their descriptions are GDAL's.
const std::vector<ExportFormat>& formatTable() {
  using enum LayerPlacement;
  static const std::vector<ExportFormat> rows = [] {
    std::vector<ExportFormat> table;
    // QGIS opens it styled: a default style per layer in its layer_styles table.
    table.push_back({"GPKG", "", {".gpkg"}, {}, {}});
    table.back().use.styles = StyleForm::layerStylesTable;
    // One file as RFC 7946 has it: WGS84 without a `crs` member, coordinates rounded to the
    // chosen decimals, a bbox; all the layers in it, each feature with a `layer` property.
    table.push_back({"GeoJSON", "", {".geojson", ".json"}, {}, {}});
    table.back().use.placement = oneLayer;
    table.back().use.wgs84Only = true;
    table.back().use.layerOptions = {"RFC7946=YES", "WRITE_BBOX=YES"};
    table.back().use.precisionOption = true;
    table.back().options = {"--precision"};
    table.back().use.companionExtensions = {".qml"};
    table.back().use.styles = StyleForm::qgisSidecar;
    // One feature a row, WGS84 and RFC 7946's members by definition.
    table.push_back({"GeoJSONSeq", "", {".geojsonl"}, {}, {}});
    table.back().use.placement = oneLayer;
    table.back().use.wgs84Only = true;
    table.back().use.precisionOption = true;
    table.back().options = {"--precision"};
    // KML through GDAL's own driver, which streams each placemark to the file as it comes:
    // the national network in about the time of GeoJSON and in bounded memory. It writes a
    // line's style (its pen: colour and width) into the line's placemark, and that is all it
    // writes of styles: no shared Style element, no styleUrl, nothing of the data set's style
    // table and no style for a point, so stations show the reader's own pin (GDAL 3.6; libkml,
    // which has them all, holds the whole document in memory: bench/README.md). A folder per
    // layer, every placemark named and described.
    table.push_back({"KML", "", {".kml"}, {}, {}});
    table.back().use.wgs84Only = true;
    table.back().options = {"--precision"};
    table.back().use.namesItsFeatures = true;
    table.back().use.nameElement = true;
    table.back().use.styles = StyleForm::featureStyles;
    // KML through libkml, which writes shared styles but builds the whole document in memory
    // and serializes it at the close in time that grows with the square of the placemarks
    // (GDAL 3.6: a tenth of the national network takes minutes; bench/README.md): for small
    // files, by -f LIBKML.
    table.push_back({"LIBKML", "", {}, {}, {}});
    table.back().use.wgs84Only = true;
    table.back().options = {"--precision"};
    table.back().use.layerOptions = {"FOLDER=YES"};
    table.back().use.cdataTexts = true;
    table.back().use.namesItsFeatures = true;
    table.back().use.nameElement = true;
    table.back().use.styles = StyleForm::sharedStyles;
    // The stations as waypoints and the routes as tracks, GPX's own kinds of features; the
    // fields GPX has no element for in <extensions>.
    table.push_back({"GPX", "", {".gpx"}, {}, {}});
    table.back().use.wgs84Only = true;
    table.back().use.dataSetOptions = {"GPX_USE_EXTENSIONS=YES"};
    table.back().options = {"--precision"};
    table.back().use.nameElement = true;
    table.back().use.pointsNeedGeometry = true;
    table.back().use.styles = StyleForm::gpxElements;
    table.back().use.heldLayers = {NetworkLayer::stations, NetworkLayer::routes};
    table.back().use.layerNames = {"waypoints", "tracks"};
    table.push_back({"ESRI Shapefile", "", {".shp"}, {}, {}});
    table.back().use.placement = dataSetPerLayer;
    table.back().use.layerFileExtension = "shp";
    table.back().use.layerOptions = {"ENCODING=UTF-8"};
    table.back().use.dbfFieldNames = true;
    table.back().use.companionExtensions = {".shx", ".dbf", ".prj", ".cpg", ".qml"};
    table.back().use.styles = StyleForm::qgisSidecar;
    // With its spatial index (a packed R-tree), so that readers fetch by extent; the features
    // are then stored in the index's order, not the network's.
    table.push_back({"FlatGeobuf", "", {".fgb"}, {}, {}});
    table.back().use.placement = dataSetPerLayer;
    table.back().use.layerFileExtension = "fgb";
    table.back().use.layerOptions = {"SPATIAL_INDEX=YES"};
    table.back().use.dropsEmptyGeometry = true;
    table.back().use.companionExtensions = {".qml"};
    table.back().use.styles = StyleForm::qgisSidecar;
    table.push_back({"CSV", "", {".csv"}, {}, {}});
    table.back().use.placement = dataSetPerLayer;
    table.back().use.layerFileExtension = "csv";
    // The geometry as WKT, the field types in a .csvt and the CRS in a .prj beside it, so that
    // QGIS and ogr2ogr read them as written.
    table.back().use.layerOptions = {"GEOMETRY=AS_WKT", "CREATE_CSVT=YES"};
    table.back().use.companionExtensions = {".csvt", ".prj"};
    table.back().options = {"--precision"};
    // MapInfo has no UTF-8 charset in GDAL 3.6: the texts go in code page 932, the bytes of
    // the railway data file, declared as charset WindowsJapanese.
    table.push_back({"MapInfo File", "", {}, {}, {}});
    table.back().use.placement = dataSetPerLayer;
    table.back().use.layerFileExtension = "tab";
    table.back().use.layerOptions = {"ENCODING=CP932"};
    for (ExportFormat& row : table) {
      row.use.driver = row.name;
      // The formats that write coordinates as text round them to --precision's decimals.
      row.use.textCoordinates = row.takes("--precision");
      row.makeWriter = [use = row.use](const WriteOptions& options) {
        return makeGdalNetworkWriter(use, options);
      };
    }
    return table;
  }();
  return rows;
}

bool inFormatTable(std::string_view driverName);

// A driver that the export writes: one of the format table that creates vector data sets in
// files. Other drivers cannot take the network (FITS, S57, DGN, DXF refuse its layers or
// fields; netCDF and VDV write damaged data), and database and web service drivers have no
// file for OUTPUT to name.
bool canCreateVector(GDALDriver& driver) {
  return inFormatTable(driver.GetDescription()) &&
         driver.GetMetadataItem(GDAL_DCAP_VECTOR) != nullptr &&
         driver.GetMetadataItem(GDAL_DCAP_CREATE) != nullptr &&
         (driver.GetMetadataItem(GDAL_DMD_EXTENSION) != nullptr ||
          driver.GetMetadataItem(GDAL_DMD_EXTENSIONS) != nullptr);
}

// The table's row of `driver`.
const ExportFormat* gdalRowOf(std::string_view driverName) {
  for (const ExportFormat& row : formatTable()) {
    if (sameNameInAnyCase(row.name, driverName)) return &row;
  }
  return nullptr;
}

bool inFormatTable(std::string_view driverName) {
  return gdalRowOf(driverName) != nullptr;
}

std::string extensionOf(std::string_view output) {
  // Only the last suffix of the last path component counts: "out/Net.GPKG" gives ".gpkg", while
  // "a.b/net" and a bare ".gpkg" give an empty string.
  std::string extension = std::filesystem::path(output).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

const std::vector<ExportFormat>& gdalFormatRows() {
  return formatTable();
}

std::vector<std::string> gdalFormatNames() {
  std::vector<std::string> names;
  for (const ExportFormat& row : formatTable()) names.push_back(row.name);
  return names;
}

bool isLayerFile(const GdalFormat& format, const std::filesystem::path& output) {
  return format.placement == LayerPlacement::dataSetPerLayer &&
         extensionOf(output.string()) == "." + format.layerFileExtension;
}

bool writesFolderFor(const ExportFormat& format, const WriteOptions& options,
                     const std::filesystem::path& output) {
  if (!format.writesFolder()) return false;
  // A driver of one file a layer takes a name without its extension for a folder.
  return options.layers.size() > 1 || !isLayerFile(format.use, output);
}

FormatCatalog::FormatCatalog(std::vector<ExportFormat> projectFormats)
    : projectFormats_(std::move(projectFormats)) {
  // What GDAL says while it registers its drivers is not for the user; its want of memory
  // is the program's.
  GdalMessages messages;
  GDALAllRegister();
  if (messages.outOfMemory()) throw std::bad_alloc();
}

std::optional<ExportFormat> FormatCatalog::projectFormat(std::string_view name) const {
  for (const ExportFormat& project : projectFormats_) {
    if (sameNameInAnyCase(project.name, name)) return project;
  }
  return std::nullopt;
}

std::optional<ExportFormat> FormatCatalog::byName(std::string_view name) const {
  if (std::optional<ExportFormat> project = projectFormat(name)) return project;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(std::string(name).c_str());
  if (driver == nullptr || !canCreateVector(*driver)) return std::nullopt;
  return *gdalRowOf(driver->GetDescription());
}

std::optional<ExportFormat> FormatCatalog::byOutputName(std::string_view output) const {
  std::string extension = extensionOf(output);
  if (extension.empty()) return std::nullopt;
  for (const ExportFormat& project : projectFormats_) {
    for (const std::string& own : project.extensions) {
      if (sameNameInAnyCase(own, extension)) return project;
    }
  }
  for (const ExportFormat& row : formatTable()) {
    for (const std::string& own : row.extensions) {
      if (own == extension) return byName(row.name);
    }
  }
  return std::nullopt;
}

std::string FormatCatalog::listing() const {
  std::string text = formatListingHeading();
  for (const ExportFormat& project : projectFormats_) {
    appendListingLine(text, project.name, listedExtensions(project), project.description);
  }
  // The formats with an extension of their own first, then the rest in GDAL's order.
  GDALDriverManager* drivers = GetGDALDriverManager();
  std::vector<GDALDriver*> listed;
  for (const ExportFormat& row : formatTable()) {
    if (row.extensions.empty()) continue;
    GDALDriver* driver = drivers->GetDriverByName(row.name.c_str());
    if (driver && std::find(listed.begin(), listed.end(), driver) == listed.end()) {
      listed.push_back(driver);
    }
  }
  for (int i = 0; i < drivers->GetDriverCount(); ++i) {
    GDALDriver* driver = drivers->GetDriver(i);
    if (std::find(listed.begin(), listed.end(), driver) == listed.end()) listed.push_back(driver);
  }
  for (GDALDriver* driver : listed) {
    if (!canCreateVector(*driver) || projectFormat(driver->GetDescription())) continue;
    const char* longName = driver->GetMetadataItem(GDAL_DMD_LONGNAME);
    std::string description = longName ? longName : "";
    const ExportFormat& row = *gdalRowOf(driver->GetDescription());
    if (row.writesFolder()) {
      description += tr(" (one file a layer: OUTPUT is a folder, or the file of one --layers)");
    }
    appendListingLine(text, driver->GetDescription(), listedExtensions(row), description);
  }
  return text;
}

}  // namespace railconv
