#include "app/railconv-export/export_run.h"

#include <new>

#include "app/railconv-export/export_host.h"
#include "app/railconv-export/program_lines.h"
#include "app/railconv/failure_hint.h"
#include "app/railconv/host_file_system.h"
#include "features/capacity_stop_text.h"
#include "features/export_failure.h"
#include "messages/messages.h"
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
  HostFileSystem files;
  HintFacts facts = hintFactsOf(failure, files, railwayDataFile);
  facts.program = "railconv-export";
  return failureHint(failure, facts);
}

std::string capacityLine(const CapacityLimit& limit, const std::string& railwayDataFile) {
  return std::string(kExportLinePrefix) +
         capacityStopText(shownPath(railwayDataFile), limit, tr(kCapacityStopMessage)) + "\n";
}

std::string exportFailureLine(const ExportFailure& failure, const std::string& output) {
  return std::string(kExportLinePrefix) + shownPath(output) + ": " + failure.message() + "\n";
}

std::string warningLines(const std::vector<std::string>& warnings, const std::string& output) {
  std::string lines;
  for (const std::string& warning : warnings) {
    lines += std::string(kExportLinePrefix) +
             formatText(tr("%s: warning: GDAL: %s"), {shownPath(output), warning}) + "\n";
  }
  return lines;
}

}  // namespace

std::string outOfMemoryLine(const std::string& railwayDataFile) {
  HostFileSystem files;
  return failureLine(
      RunFailure(kOutOfMemory, kRailwayDataUnit, files.pathForMessages(railwayDataFile)));
}

ExportOutcome runExport(const ExportOptions& options, const ExportFormat& format,
                        ProgressReport& progress) {
  ExportOutcome outcome;
  try {
    ExportWritten written;
    const RunOutcome stop = runToOutcome([&] { written = writeExport(options, format, progress); });
    outcome.exitStatus = stop.exitStatus;
    if (stop.failure) {
      outcome.errorLine = failureLine(*stop.failure);
      outcome.hint = failureHintOf(*stop.failure, options.railwayDataFile);
    } else if (stop.capacityLimit) {
      outcome.errorLine = capacityLine(*stop.capacityLimit, options.railwayDataFile);
    } else {
      outcome.summary = std::move(written.summary);
      outcome.warningLines = warningLines(written.warnings, options.output);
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
