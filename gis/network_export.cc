#include "gis/network_export.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "features/export_failure.h"
#include "features/japan_area.h"
#include "features/shown_names.h"

namespace railconv {
namespace {

// Messages from the writer name the private path; the user knows OUTPUT.
std::string withOutputName(std::string message, const std::string& staging,
                           const std::string& output) {
  for (size_t at = message.find(staging); at != std::string::npos;
       at = message.find(staging, at + output.size())) {
    message.replace(at, staging.size(), output);
  }
  return message;
}

// The features of the layers not chosen go: a writer that draws (the maps) draws only the
// chosen ones, and a writer of layers is told which to write.
void keepChosenLayers(NetworkFeatures& features, const WriteOptions& options) {
  auto chosen = [&options](NetworkLayer layer) {
    return std::find(options.layers.begin(), options.layers.end(), layer) != options.layers.end();
  };
  if (!chosen(NetworkLayer::stations)) features.stations.clear();
  if (!chosen(NetworkLayer::routes)) features.routes.clear();
  if (!chosen(NetworkLayer::lines)) features.lines.clear();
  if (!chosen(NetworkLayer::links)) features.links.clear();
}

// The maps draw what a reader is shown: a blank station or route name as its code's fallback,
// as the GIS formats' label and KML's and GPX's names have it.
void showNames(NetworkFeatures& features) {
  for (StationFeature& station : features.stations) station.name = shownName(station);
  for (RouteFeature& route : features.routes) route.name = shownName(route);
}

}  // namespace

ExportSummary exportNetwork(NetworkFeatures features, const ExportRequest& request,
                            ProgressReport& progress) {
  checkOutputTarget(request.target);
  ExportSummary summary;
  summary.format = request.format.name;
  summary.sourceEpsg = epsgOfDatum(features.datum);
  summary.withoutPositions = rowsWithoutPositions(features);
  if (request.strict && !summary.withoutPositions.empty()) {
    std::string more =
        summary.withoutPositions.size() > 1
            ? " (and " + std::to_string(summary.withoutPositions.size() - 1) + " more rows)"
            : "";
    throw ExportFailure(kPositionsLackingStatus,
                        summary.withoutPositions.front() + more + "; nothing written (--strict)");
  }
  summary.crs = moveToOutputCrs(features, request.crs);
  progress.advance(0);
  StagedOutput staged(request.target);
  progress.stagedIn(staged.privateFolder());
  if (!request.format.writtenByGdal()) {
    keepChosenLayers(features, request.options);
    showNames(features);
  }
  std::unique_ptr<NetworkWriter> writer = request.format.makeWriter(request.options);
  try {
    summary.layers = writer->write(features, summary.crs, staged.stagingPath(), progress);
  } catch (const ExportFailure& failure) {
    throw ExportFailure(failure.exitStatus(),
                        withOutputName(failure.message(), staged.stagingPath().string(),
                                       staged.outputPath().string()));
  }
  // An interrupt that came while the writer closed its files or while they were synced:
  // nothing is published (advance() throws it).
  staged.commit([&progress] {
    if (progress.stopRequested()) progress.advance(1);
    progress.stagedIn({});
  });
  summary.warnings = writer->warnings();
  return summary;
}

std::string summaryLine(const ExportSummary& summary, const std::string& output) {
  std::string line;
  for (const WrittenLayer& layer : summary.layers) {
    if (!line.empty()) line += ", ";
    line += layer.name + " " + std::to_string(layer.features);
    if (layer.leftOut > 0) {
      line += " (" + std::to_string(layer.leftOut) + " without positions left out)";
    }
  }
  line += " -> " + output + " (" + summary.format + ", EPSG:" + std::to_string(summary.crs.epsg);
  if (!summary.crs.operation.empty()) {
    line += " from EPSG:" + std::to_string(summary.sourceEpsg) + " by " + summary.crs.operation;
  }
  line += ")\n";
  for (const std::string& row : summary.withoutPositions) {
    line += "  " + row + ": written without it\n";
  }
  return line;
}

}  // namespace railconv
