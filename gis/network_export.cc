#include "gis/network_export.h"

#include <algorithm>

#include "features/export_failure.h"
#include "messages/messages.h"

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

}  // namespace

ExportSummary exportNetwork(NetworkFeatures features, const ExportRequest& request,
                            ProgressReport& progress) {
  checkOutputTarget(request.target);
  ExportSummary summary;
  summary.format = request.format.name;
  summary.sourceEpsg = epsgOfDatum(features.datum);
  summary.crs = moveToOutputCrs(features, request.crs);
  StagedOutput staged(request.target);
  if (!request.format.writtenByGdal()) keepChosenLayers(features, request.options);
  std::unique_ptr<NetworkWriter> writer = request.format.makeWriter(request.options);
  try {
    summary.layers = writer->write(features, summary.crs, staged.stagingPath(), progress);
  } catch (const ExportFailure& failure) {
    throw ExportFailure(failure.exitStatus(),
                        withOutputName(failure.message(), staged.stagingPath().string(),
                                       staged.outputPath().string()));
  }
  staged.commit();
  summary.warnings = writer->warnings();
  return summary;
}

std::string summaryLine(const ExportSummary& summary, const std::string& output) {
  std::string line;
  for (const WrittenLayer& layer : summary.layers) {
    if (!line.empty()) line += ", ";
    line += layer.name + " " + std::to_string(layer.features);
    if (layer.leftOut > 0) {
      line += formatText(tr(" (%s without positions left out)"), {std::to_string(layer.leftOut)});
    }
  }
  const std::string epsg = std::to_string(summary.crs.epsg);
  if (summary.crs.operation.empty()) {
    line += formatText(tr(" -> %s (%s, EPSG:%s)"), {output, summary.format, epsg});
  } else {
    line += formatText(
        tr(" -> %s (%s, EPSG:%s from EPSG:%s by %s)"),
        {output, summary.format, epsg, std::to_string(summary.sourceEpsg), summary.crs.operation});
  }
  line += "\n";
  return line;
}

}  // namespace railconv
