/*
 * Runs the data check on the real file system and turns its result into an exit status, a report
 * and, after a stop, an error line.
 */
#include "app/check_run.h"

#include "check/check_report.h"
#include "check/data_check.h"
#include "textio/posix_file_system.h"

namespace railconv {

CheckOutcome runDataCheck(const ExportOptions& options) {
  PosixFileSystem files;
  CheckResult result = checkRailwayData(files, options.railwayDataFile);
  CheckOutcome outcome;
  outcome.exitStatus = checkExitStatus(result);
  outcome.standardOutput =
      options.checkJson ? checkJson(result) : checkSummary(result, kSummaryItemsEach);
  if (result.stopStatus) {
    std::string line = findingText(*result.of(CheckKind::stop).front());
    constexpr std::string_view railconvName = "railconv: ";
    // Without this the line would open with two program names, "railconv-export: railconv: ".
    if (line.starts_with(railconvName)) line.erase(0, railconvName.size());
    outcome.standardError = "railconv-export: " + line + "\n";
  }
  return outcome;
}

}  // namespace railconv
