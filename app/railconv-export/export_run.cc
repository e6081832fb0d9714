#include "app/railconv-export/export_run.h"

#include <filesystem>
#include <new>

#include "app/railconv-export/program_lines.h"
#include "app/railconv/command_line.h"
#include "app/railconv/failure_hint.h"
#include "app/railconv/host_locale.h"
#include "features/capacity_stop_text.h"
#include "features/export_failure.h"
#include "features/network_collector.h"
#include "gis/network_export.h"
#include "input/run_context.h"
#include "messages/messages.h"
#include "textio/host_name_file_system.h"
#include "textio/posix_file_system.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

std::string failureLine(const RunFailure& failure) {
  return exportLineOf(failure.line());
}

// The hint of a railway data file that is not there, is no railway data file or may not be
// read, and of a write the system refused (the export's run writes nothing of railconv's, but
// the hint is the same wherever one comes from). railconv's hint on a file that exists speaks
// of its own outputs: the export refuses an existing OUTPUT in a line of its own.
std::string failureHintOf(const RunFailure& failure, const std::string& railwayDataFile) {
  const bool reading = failure.number() == kFileNotFound || failure.number() == kEndOfFile ||
                       failure.number() == kConversionError;
  const bool refused = failure.number() == kAccessDenied || failure.number() == kWriteError;
  if (!refused && (!reading || failure.unit() != kRailwayDataUnit)) return "";
  PosixFileSystem files;
  HintFacts facts = hintFactsOf(failure, files, railwayDataFile);
  facts.program = "railconv-export";
  return failureHint(failure, facts);
}

std::string fullPath(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::absolute(name, ignored).lexically_normal().string();
}

std::string capacityLine(const CapacityLimit& limit, const std::string& railwayDataFile) {
  return std::string(kExportLinePrefix) +
         capacityStopText(fullPath(railwayDataFile), limit, tr(kCapacityStopMessage)) + "\n";
}

std::string exportFailureLine(const ExportFailure& failure, const std::string& output) {
  return std::string(kExportLinePrefix) + fullPath(output) + ": " + failure.message() + "\n";
}

std::string warningLines(const ExportSummary& summary, const std::string& output) {
  std::string lines;
  for (const std::string& warning : summary.warnings) {
    lines += std::string(kExportLinePrefix) +
             formatText(tr("%s: warning: GDAL: %s"), {fullPath(output), warning}) + "\n";
  }
  return lines;
}

ExportSummary exportFile(const ExportOptions& options, const ExportFormat& format,
                         ProgressReport& progress) {
  std::filesystem::path output = absoluteOutputPath(options.output);
  // A split export is a folder of parts, whatever the format.
  bool folder = options.split.any() || writesFolderFor(format, options.write, output);
  ExportRequest request{
      format,
      options.crs,
      OutputTarget{output, options.overwrite, folder, fileIdentity(options.railwayDataFile),
                   folder ? std::vector<std::string>{} : format.use.companionExtensions},
      options.write,
      options.strict,
      options.simplifyMetres,
      options.split};
  // An OUTPUT that will be refused is refused before the railway data file is read.
  checkOutputTarget(request.target);
  // Track file names as railconv would make them in this locale, so that a name it would
  // create twice stops the export with railconv's own line.
  HostNameFileSystem files(std::make_unique<PosixFileSystem>(),
                           fileNameEncoding(FileNameChoice::locale, environmentUsesUtf8()));
  NetworkFeatures features =
      collectNetworkFeatures(files, options.railwayDataFile, options.inputDatum);
  progress.advance(0);
  return exportNetwork(std::move(features), request, progress);
}

}  // namespace

std::string outOfMemoryLine(const std::string& railwayDataFile) {
  PosixFileSystem files;
  return failureLine(
      RunFailure(kOutOfMemory, kRailwayDataUnit, files.pathForMessages(railwayDataFile)));
}

ExportOutcome runExport(const ExportOptions& options, const ExportFormat& format,
                        ProgressReport& progress) {
  ExportOutcome outcome;
  try {
    ExportSummary summary;
    const RunOutcome stop = runToOutcome([&] { summary = exportFile(options, format, progress); });
    outcome.exitStatus = stop.exitStatus;
    if (stop.failure) {
      outcome.errorLine = failureLine(*stop.failure);
      outcome.hint = failureHintOf(*stop.failure, options.railwayDataFile);
    } else if (stop.capacityLimit) {
      outcome.errorLine = capacityLine(*stop.capacityLimit, options.railwayDataFile);
    } else {
      outcome.summary = summaryLine(summary, options.output);
      outcome.warningLines = warningLines(summary, options.output);
    }
  } catch (const ExportFailure& failure) {
    // The output's own stop, not the railway data file's: OUTPUT is named.
    outcome.exitStatus = failure.exitStatus();
    outcome.errorLine = exportFailureLine(failure, options.output);
  } catch (const std::bad_alloc&) {
    // Wherever memory runs out (collecting, the datum shift, GDAL), it is railconv's failure 41
    // on the railway data file; what the export held is gone by now.
    outcome.exitStatus = kOutOfMemory;
    outcome.errorLine = outOfMemoryLine(options.railwayDataFile);
  }
  return outcome;
}

}  // namespace railconv
