/*
 * Resolves a format name, or the extension of an output file name, to an ExportFormat that carries
 * the factory for its writer. Formats come from two sources, the project formats given to the
 * constructor and GDAL's registered drivers, and a project format hides a GDAL driver of the same
 * name. The constructor registers the GDAL drivers, which the lookups and the listing then query
 * through GDAL's global driver manager. A lookup by extension ends in a lookup by name, so both
 * ways lead to the same description of a format.
 */
#include "gis/export_formats.h"

#include <gdal_priv.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "gis/gdal_network_writer.h"

namespace railconv {
namespace {

// Extensions are written with their dot and in lower case, because byOutputName compares them
// exactly with an already lowered extension.
struct ExtensionDriver {
  std::string_view extension;
  std::string_view driver;
};
// The order of the rows is the order in which listing() shows these drivers and their extensions.
// A driver may have several rows, as GeoJSON does.
constexpr std::array<ExtensionDriver, 9> kGdalExtensions{{
    {".gpkg", "GPKG"},
    {".geojson", "GeoJSON"},
    {".json", "GeoJSON"},
    {".geojsonl", "GeoJSONSeq"},
    {".kml", "KML"},
    {".gpx", "GPX"},
    {".shp", "ESRI Shapefile"},
    {".fgb", "FlatGeobuf"},
    {".csv", "CSV"},
}};

// Formats that are WGS84 by definition: they have no way to say that a position is on
// another datum, so --crs native of Tokyo-datum data is refused for them.
constexpr std::array<std::string_view, 3> kWgs84OnlyDrivers{"KML", "LIBKML", "GPX"};

bool equalNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts keep bytes above 127 from reaching std::tolower as negative values, which is undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A driver that creates vector data sets in files: one with file extensions. Database and
// web service drivers (PostgreSQL, Memory, ...) have none, and OUTPUT is a file name.
bool canCreateVector(GDALDriver& driver) {
  return driver.GetMetadataItem(GDAL_DCAP_VECTOR) != nullptr &&
         driver.GetMetadataItem(GDAL_DCAP_CREATE) != nullptr &&
         (driver.GetMetadataItem(GDAL_DMD_EXTENSION) != nullptr ||
          driver.GetMetadataItem(GDAL_DMD_EXTENSIONS) != nullptr);
}

ExportFormat gdalExportFormat(GDALDriver& driver) {
  GdalFormat gdal = gdalFormatFor(driver.GetDescription());
  ExportFormat format;
  format.name = gdal.driver;
  format.writtenByGdal = true;
  format.writesFolder = gdal.placement == LayerPlacement::dataSetPerLayer;
  for (std::string_view wgs84Only : kWgs84OnlyDrivers) {
    if (equalNoCase(format.name, wgs84Only)) format.wgs84Only = true;
  }
  // The lambda holds its own copy of gdal, since the local is gone by the time a writer is made.
  format.makeWriter = [gdal] { return makeGdalNetworkWriter(gdal); };
  return format;
}

std::string extensionOf(std::string_view output) {
  // Only the last suffix of the last path component counts: "out/Net.GPKG" gives ".gpkg", while
  // "a.b/net" and a bare ".gpkg" give an empty string.
  std::string extension = std::filesystem::path(output).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::string gdalExtensionsText(GDALDriver& driver) {
  std::string text;
  for (const ExtensionDriver& entry : kGdalExtensions) {
    if (!equalNoCase(entry.driver, driver.GetDescription())) continue;
    if (!text.empty()) text += ' ';
    text += entry.extension;
  }
  return text;
}

void appendListingLine(std::string& text, std::string_view name, std::string_view extensions,
                       std::string_view description) {
  std::string line = "  " + std::string(name);
  // Pads to column 20, or by one space when the text is already that long, so that resize never
  // cuts it: "GPKG" makes 6 characters and grows to 20, a name of 25 makes 27 and grows to 28.
  line.resize(std::max<size_t>(line.size() + 1, 20), ' ');
  line += extensions;
  line.resize(std::max<size_t>(line.size() + 1, 38), ' ');
  line += description;
  text += line + '\n';
}

}  // namespace

FormatCatalog::FormatCatalog(std::vector<ProjectFormat> projectFormats)
    : projectFormats_(std::move(projectFormats)) {
  GDALAllRegister();
}

std::optional<ExportFormat> FormatCatalog::projectFormat(std::string_view name) const {
  for (const ProjectFormat& project : projectFormats_) {
    if (!equalNoCase(project.name, name)) continue;
    // The values are positional, so they must follow the field order of ExportFormat; swapped
    // flags would still compile.
    return ExportFormat{project.name, false, project.wgs84Only, project.writesFolder,
                        project.makeWriter};
  }
  return std::nullopt;
}

std::optional<ExportFormat> FormatCatalog::byName(std::string_view name) const {
  if (std::optional<ExportFormat> project = projectFormat(name)) return project;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(std::string(name).c_str());
  // An unknown name and a driver that cannot create vector files give the same empty result.
  if (driver == nullptr || !canCreateVector(*driver)) return std::nullopt;
  return gdalExportFormat(*driver);
}

std::optional<ExportFormat> FormatCatalog::byOutputName(std::string_view output) const {
  std::string extension = extensionOf(output);
  if (extension.empty()) return std::nullopt;
  for (const ProjectFormat& project : projectFormats_) {
    for (const std::string& own : project.extensions) {
      if (equalNoCase(own, extension)) return projectFormat(project.name);
    }
  }
  for (const ExtensionDriver& entry : kGdalExtensions) {
    // Still empty if this GDAL build lacks the driver.
    if (entry.extension == extension) return byName(entry.driver);
  }
  return std::nullopt;
}

std::string FormatCatalog::listing() const {
  std::string text = "Formats (-f NAME; without -f, the extension of OUTPUT chooses the format):\n";
  for (const ProjectFormat& project : projectFormats_) {
    std::string extensions;
    for (const std::string& extension : project.extensions) {
      extensions += (extensions.empty() ? "" : " ") + extension;
    }
    appendListingLine(text, project.name, extensions, project.description);
  }
  // The formats with an extension of their own first, then the rest in GDAL's order.
  GDALDriverManager* drivers = GetGDALDriverManager();
  std::vector<GDALDriver*> listed;
  for (const ExtensionDriver& entry : kGdalExtensions) {
    GDALDriver* driver = drivers->GetDriverByName(std::string(entry.driver).c_str());
    // GeoJSON comes up twice through its two extensions, hence the search before adding; a driver
    // absent from this GDAL build is null.
    if (driver && std::find(listed.begin(), listed.end(), driver) == listed.end()) {
      listed.push_back(driver);
    }
  }
  for (int i = 0; i < drivers->GetDriverCount(); ++i) {
    GDALDriver* driver = drivers->GetDriver(i);
    if (std::find(listed.begin(), listed.end(), driver) == listed.end()) listed.push_back(driver);
  }
  for (GDALDriver* driver : listed) {
    // Drivers hidden by a project format are skipped, as byName would never return them.
    if (!canCreateVector(*driver) || projectFormat(driver->GetDescription())) continue;
    const char* longName = driver->GetMetadataItem(GDAL_DMD_LONGNAME);
    std::string description = longName ? longName : "";
    if (gdalFormatFor(driver->GetDescription()).placement == LayerPlacement::dataSetPerLayer) {
      description += " (OUTPUT is a folder: one file a layer)";
    }
    appendListingLine(text, driver->GetDescription(), gdalExtensionsText(*driver), description);
  }
  return text;
}

}  // namespace railconv
