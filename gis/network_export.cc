/*
 * Runs one export from features to published output, with each step resting on the one before. The
 * target and the strict rule are checked before anything is staged; the features are then moved to
 * the output CRS, simplified if asked, and written to a staging path as one output or as a split.
 * Only a commit at the end publishes the result, so a failure thrown earlier leaves it
 * unpublished.
 */
#include "gis/network_export.h"

#include <algorithm>
#include <cstdio>
#include <span>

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
  // The search resumes after the inserted text, so an output path that contains the staging path
  // is not replaced again. With staging "/d/.p" and output "/d/a.gpkg", a match at 13 resumes at
  // 22. An empty staging path would match without end.
  for (size_t at = message.find(staging); at != std::string::npos;
       at = message.find(staging, at + output.size())) {
    message.replace(at, staging.size(), output);
  }
  return message;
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
    // Only this copy loses layers, and it only steers the counts: simplifyNetwork still simplifies
    // the lines of the other layers.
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
    // The exit status is passed on unchanged and only the message is rewritten; exceptions of
    // other types pass through untouched.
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
  // A split export does not write through this writer, so there are no warnings of its to collect;
  // writeSplitExport is handed the summary instead.
  if (!request.split.any()) summary.warnings = writer->warnings();
  return summary;
}

}  // namespace railconv
