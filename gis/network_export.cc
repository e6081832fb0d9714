#include "gis/network_export.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

#include "features/export_failure.h"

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

// "10", "2.5": the distance as given, without trailing zeros.
std::string metresText(double metres) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::setprecision(15) << metres;
  return text.str();
}

}  // namespace

ExportSummary exportNetwork(NetworkFeatures features, const ExportRequest& request,
                            ProgressReport& progress) {
  checkOutputTarget(request.target);
  ExportSummary summary;
  summary.format = request.format.name;
  summary.sourceEpsg = epsgOfDatum(features.datum);
  summary.crs = moveToOutputCrs(features, request.crs);
  if (request.simplifyMetres > 0) {
    summary.simplifyMetres = request.simplifyMetres;
    // Counted in the layers the format holds (GPX: the routes of the line layers).
    WriteOptions written = request.options;
    std::erase_if(written.layers,
                  [&request](NetworkLayer layer) { return !request.format.holds(layer); });
    summary.simplified =
        simplifyNetwork(features, summary.crs.epsg, request.simplifyMetres, written);
  }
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
      line += " (" + std::to_string(layer.leftOut) + " without positions left out)";
    }
  }
  line += " -> " + output + " (" + summary.format + ", EPSG:" + std::to_string(summary.crs.epsg);
  if (!summary.crs.operation.empty()) {
    line += " from EPSG:" + std::to_string(summary.sourceEpsg) + " by " + summary.crs.operation;
  }
  line += ")\n";
  if (summary.simplifyMetres > 0) {
    line += "points " + std::to_string(summary.simplified.before) + " -> " +
            std::to_string(summary.simplified.after) + ", simplified within " +
            metresText(summary.simplifyMetres) + " m\n";
  }
  return line;
}

}  // namespace railconv
