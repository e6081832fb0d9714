/*
 * Hands out the map formats as the project's own export formats, and turns the command line's
 * size, title and data file into map options.
 */
#include "app/export_formats.h"

#include <filesystem>

#include "app/map_formats.h"

namespace railconv {

std::vector<ProjectFormat> exportProjectFormats(const MapOptions& map) {
  return mapFormats(map);
}

MapOptions mapOptionsOf(const ExportOptions& options) {
  MapOptions map;
  map.size = options.mapSize;
  map.title =
      options.mapTitle.value_or(std::filesystem::path(options.railwayDataFile).filename().string());
  map.problemsFrom = options.railwayDataFile;
  return map;
}

}  // namespace railconv
