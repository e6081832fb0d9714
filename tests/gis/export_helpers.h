// Exports features built in a test through the same path as the program, and finds where a
// layer of an export lies for the tools that read it back.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "gis/network_export.h"
#include "tests/gis/tool_run.h"

namespace railconv::gis_test {

class SilentProgress : public ProgressReport {
 public:
  void advance(double) override {}
};

inline ExportSummary exportAs(const NetworkFeatures& features, const std::string& format,
                              const std::filesystem::path& output, CrsChoice crs = CrsChoice::wgs84,
                              bool overwrite = false, WriteOptions options = {}) {
  FormatCatalog catalog({});
  std::optional<ExportFormat> found = catalog.byName(format);
  if (!found) throw std::runtime_error("no format " + format);
  bool folder = writesFolderFor(*found, options, output);
  ExportRequest request{
      *found, crs,
      OutputTarget{output,
                   overwrite,
                   folder,
                   {},
                   folder ? std::vector<std::string>{} : found->use.companionExtensions},
      options};
  SilentProgress progress;
  return exportNetwork(features, request, progress);
}

// The data set and layer name under which a layer of the network was written, and the filter
// that picks its features where all layers share one (GeoJSON).
struct LayerPlace {
  std::filesystem::path dataSet;
  std::string layer;
  std::string where;
  // A FlatGeobuf file stores its features in the order of its spatial index: they are read
  // back in the network's order by this column (a code or a key, which grow in the tests'
  // networks), else in the file's.
  std::string networkOrder;
};

inline LayerPlace layerPlace(const std::string& format, const std::filesystem::path& output,
                             const std::string& layer) {
  if (format == "GPX") return {output, layer == "stations" ? "waypoints" : "tracks", "", ""};
  if (format == "GeoJSON" || format == "GeoJSONSeq") {
    return {output, output.stem().string(), "layer = '" + layer + "'", ""};
  }
  static const std::map<std::string, std::string> folderExtensions{
      {"ESRI Shapefile", "shp"}, {"FlatGeobuf", "fgb"}, {"CSV", "csv"}};
  static const std::map<std::string, std::string> orderColumns{
      {"stations", "code"}, {"routes", "code"}, {"lines", "route_code"}, {"links", "key_a"}};
  auto found = folderExtensions.find(format);
  if (found == folderExtensions.end()) return {output, layer, "", ""};
  return {output / (layer + "." + found->second), layer, "",
          format == "FlatGeobuf" ? orderColumns.at(layer) : ""};
}

inline LayerRows readPlace(const LayerPlace& place) {
  LayerRows rows = readLayer(place.dataSet, place.layer, place.where);
  if (!place.networkOrder.empty()) {
    std::stable_sort(rows.rows.begin(), rows.rows.end(), [&place](auto& a, auto& b) {
      return std::stoll(a.at(place.networkOrder)) < std::stoll(b.at(place.networkOrder));
    });
  }
  return rows;
}

}  // namespace railconv::gis_test
