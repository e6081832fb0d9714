#include "gis/network_export.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <locale>
#include <span>
#include <sstream>

#include "features/export_failure.h"
#include "features/japan_area.h"
#include "features/shown_names.h"
#include "gis/network_split_writer.h"
#include "gis/split_index.h"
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
  summary.withoutPositions = rowsWithoutPositions(features);
  if (request.strict && !summary.withoutPositions.empty()) {
    throw ExportFailure(kPositionsLackingStatus, strictRefusal(summary.withoutPositions));
  }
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
  progress.advance(0);
  StagedOutput staged(request.target);
  progress.stagedIn(staged.privateFolder());
  if (!request.format.writtenByGdal()) {
    keepWhatAMapDraws(features, request.options.layers);
  }
  std::unique_ptr<NetworkWriter> writer = request.format.makeWriter(request.options);
  try {
    if (request.split.any()) {
      writeSplitExport(features, request, staged.stagingPath(), summary, progress);
    } else {
      summary.layers = writer->write(features, summary.crs, staged.stagingPath(), progress);
    }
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
  if (!request.split.any()) summary.warnings = writer->warnings();
  return summary;
}

std::string summaryLine(const ExportSummary& summary, const std::string& output) {
  std::string line;
  for (const WrittenLayer& layer : summary.layers) {
    if (!line.empty()) line += tr(", ");
    // Translators: a layer's name as --layers and GIS programs know it (kept as it is), and
    // the number of its features.
    line += formatText(tr("%1$s %2$s"), {layer.name, std::to_string(layer.features)});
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
  for (const std::string& row : summary.withoutPositions) {
    line += "  " + formatText(tr("%s: written without it"), {row}) + "\n";
  }
  if (summary.parts > 0) {
    line += formatText(trCount("%1$s file and %2$s in %3$s", "%1$s files and %2$s in %3$s",
                               static_cast<uint64_t>(summary.parts)),
                       {std::to_string(summary.parts), kSplitIndexName, output}) +
            "\n";
  }
  if (summary.partsOverBytes > 0) {
    line += formatText(trCount("%1$s file over --max-bytes, one feature that cannot be cut: "
                               "see %2$s",
                               "%1$s files over --max-bytes, each one feature that cannot be "
                               "cut: see %2$s",
                               static_cast<uint64_t>(summary.partsOverBytes)),
                       {std::to_string(summary.partsOverBytes), kSplitIndexName}) +
            "\n";
  }
  if (summary.simplifyMetres > 0) {
    line +=
        formatText(tr("points %1$s -> %2$s, simplified within %3$s m"),
                   {std::to_string(summary.simplified.before),
                    std::to_string(summary.simplified.after), metresText(summary.simplifyMetres)}) +
        "\n";
  }
  return line;
}

}  // namespace railconv
