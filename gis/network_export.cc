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

// The layers that are written: those chosen that the format holds.
std::vector<NetworkLayer> writtenLayers(const ExportRequest& request) {
  std::vector<NetworkLayer> layers = request.options.layers;
  std::erase_if(layers, [&request](NetworkLayer layer) { return !request.format.holds(layer); });
  return layers;
}

// Tells the whole export's progress from one part's.
class PartProgress : public ProgressReport {
 public:
  PartProgress(ProgressReport& whole, double start, double share)
      : whole_(whole), start_(start), share_(share) {}
  void advance(double done) override { whole_.advance(start_ + share_ * done); }

 private:
  ProgressReport& whole_;
  double start_;
  double share_;
};

// Where a part goes in the folder: its file, or its folder for a format of a file a layer.
std::filesystem::path partPath(const ExportFormat& format, const WriteOptions& options,
                               const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::path file = folder / (name + format.extensions.front());
  return writesFolderFor(format, options, file) ? folder / name : file;
}

// The counts of `written` added to the summary's layers, by name in the order first written.
void addLayers(std::vector<WrittenLayer>& total, const std::vector<WrittenLayer>& written) {
  for (const WrittenLayer& layer : written) {
    auto same = std::find_if(total.begin(), total.end(),
                             [&layer](const WrittenLayer& t) { return t.name == layer.name; });
    if (same == total.end()) {
      total.push_back(layer);
    } else {
      same->features += layer.features;
      same->leftOut += layer.leftOut;
    }
  }
}

IndexRow indexRow(const NetworkPart& part, const std::filesystem::path& path) {
  IndexRow row;
  row.file = path.filename().string();
  row.holds = part.holds;
  row.stations = static_cast<int64_t>(part.features.stations.size());
  row.routes = static_cast<int64_t>(part.features.routes.size());
  row.lines = static_cast<int64_t>(part.features.lines.size());
  row.links = static_cast<int64_t>(part.features.links.size());
  row.trackPoints = part.trackPoints;
  row.note = part.note;
  return row;
}

// The parts of a split export, each written by the format's writer into the private folder,
// then index.csv beside them.
void writeParts(const NetworkFeatures& features, const ExportRequest& request,
                const std::filesystem::path& folder, ExportSummary& summary,
                ProgressReport& progress) {
  std::error_code error;
  if (!std::filesystem::create_directory(folder, error)) {
    throw ExportFailure(kOutputRefusedStatus, "cannot make the folder: " + error.message());
  }
  std::vector<NetworkPart> parts = splitNetwork(features, request.split, writtenLayers(request));
  std::vector<IndexRow> rows;
  int64_t total = 0;
  for (const NetworkPart& part : parts) total += featureTotal(part.features);
  int64_t done = 0;
  for (const NetworkPart& part : parts) {
    WriteOptions options = request.options;
    options.layers = part.layers;
    const std::filesystem::path path = partPath(request.format, options, folder, part.name);
    const int64_t count = featureTotal(part.features);
    PartProgress partProgress(progress, total > 0 ? double(done) / double(total) : 0,
                              total > 0 ? double(count) / double(total) : 0);
    std::unique_ptr<NetworkWriter> writer = request.format.makeWriter(options);
    addLayers(summary.layers, writer->write(part.features, summary.crs, path, partProgress));
    for (const std::string& warning : writer->warnings()) summary.warnings.push_back(warning);
    rows.push_back(indexRow(part, path));
    done += count;
  }
  writeSplitIndex(folder, rows);
  summary.parts = static_cast<int64_t>(parts.size());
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
  if (request.simplifyMetres > 0) {
    summary.simplifyMetres = request.simplifyMetres;
    // Counted in the layers the format holds (GPX: the routes of the line layers).
    WriteOptions written = request.options;
    written.layers = writtenLayers(request);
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
      writeParts(features, request, staged.stagingPath(), summary, progress);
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
  for (const std::string& row : summary.withoutPositions) {
    line += "  " + formatText(tr("%s: written without it"), {row}) + "\n";
  }
  if (summary.parts > 0) {
    line += formatText(tr("%1$s files and %2$s in %3$s"),
                       {std::to_string(summary.parts), kSplitIndexName, output}) +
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
