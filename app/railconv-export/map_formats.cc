/*
 * Builds the SVG and HTML rows of the format table from one shared row, and turns the command
 * line's choices into the options those rows draw with. Each row holds a function that makes its
 * writer only when the export asks for one.
 */
#include "app/railconv-export/map_formats.h"

#include <filesystem>

#include "map/map_writer.h"
#include "messages/messages.h"

namespace railconv {

MapOptions mapOptionsOf(const ExportOptions& options) {
  MapOptions map;
  map.size = options.mapSize;
  // Without a title, "/data/rail2K.txt" is titled "rail2K.txt".
  map.title =
      options.mapTitle.value_or(std::filesystem::path(options.railwayDataFile).filename().string());
  map.problemsFrom = options.railwayDataFile;
  map.language = options.mapLanguage.value_or(messagesLanguage());
  return map;
}

std::vector<ExportFormat> mapFormats(const MapOptions& options, MapProblemsFinder findProblems) {
  // A map draws the stations and the routes; it takes its size, title and language.
  ExportFormat plain;
  plain.use.heldLayers = {NetworkLayer::stations, NetworkLayer::routes};
  plain.options = {"--size", "--title", "--lang"};
  ExportFormat svg = plain;
  svg.name = "SVG";
  svg.description = tr("map of the network as an SVG picture (railconv)");
  svg.extensions = {".svg"};
  // The options are captured by copy, because the row is returned and may outlive the caller's
  // argument; only the layers come from the later WriteOptions.
  svg.makeWriter = [options](const WriteOptions& write) {
    return makeSvgMapWriter(options, write.layers);
  };
  ExportFormat html = plain;
  html.name = "HTML";
  html.description = tr("map of the network as an offline page: pan, zoom, search (railconv)");
  html.extensions = {".html", ".htm"};
  html.makeWriter = [options, findProblems](const WriteOptions& write) {
    return makeHtmlMapWriter(options, write.layers, findProblems);
  };
  return {svg, html};
}

}  // namespace railconv
