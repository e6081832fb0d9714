/*
 * Builds the SVG and HTML rows of the format table, each with a function that makes its writer on
 * demand for the layers to be written.
 */
#include "app/map_formats.h"

#include <filesystem>

#include "app/check_run.h"
#include "map/map_writer.h"

namespace railconv {

MapOptions mapOptionsOf(const ExportOptions& options) {
  MapOptions map;
  map.size = options.mapSize;
  // "data/net.dat" gives the title "net.dat".
  map.title =
      options.mapTitle.value_or(std::filesystem::path(options.railwayDataFile).filename().string());
  map.problemsFrom = options.railwayDataFile;
  return map;
}

std::vector<ExportFormat> mapFormats(const MapOptions& options) {
  ExportFormat svg{"SVG", "map of the network as an SVG picture (railconv)", {".svg"}, {}, {}};
  // Captured by copy: the function is returned in its row and may run after `options` has gone.
  svg.makeWriter = [options](const WriteOptions& write) {
    return makeSvgMapWriter(options, write.layers);
  };
  ExportFormat html{"HTML",
                    "map of the network as an offline page: pan, zoom, search (railconv)",
                    {".html", ".htm"},
                    {},
                    {}};
  html.makeWriter = [options](const WriteOptions& write) {
    return makeHtmlMapWriter(options, write.layers, mapProblemsOf);
  };
  return {svg, html};
}

}  // namespace railconv
