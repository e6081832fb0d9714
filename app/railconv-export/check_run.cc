/*
 * Runs the data check for two users: --check, which gets a report, an error line and an exit
 * status, and the map page, which gets the findings as a problems layer. For --check, runDataCheck
 * builds the outcome without printing, and writeCheckOutcome then prints it and settles the exit
 * status.
 */
#include "app/railconv-export/check_run.h"

#include <cerrno>
#include <cstring>

#include "app/railconv-export/export_host.h"
#include "app/railconv-export/program_lines.h"
#include "app/railconv/host_file_system.h"
#include "check/check_report.h"
#include "check/data_check.h"
#include "features/export_failure.h"
#include "messages/messages.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {

CheckOutcome runDataCheck(const ExportOptions& options) {
  HostFileSystem files;
  CheckResult result = checkRailwayData(files, options.railwayDataFile, options.inputDatum);
  // JSON is UTF-8, where the path that Windows gives is code page 932.
  if (options.checkJson && kPathsAreCodePage932) {
    // Done after the check, which needs the path as given to open the file, and before checkJson
    // reads it.
    result.railwayDataFile = Utf8Text(TextRule::console).utf8Of(result.railwayDataFile);
  }
  CheckOutcome outcome;
  outcome.exitStatus = checkExitStatus(result, options.failOn);
  outcome.standardOutput = options.checkJson ? checkJson(result, options.failOn)
                                             : checkSummary(result, kSummaryItemsEach);
  if (result.stopStatus) {
    // Relies on a stop status coming with at least one stop finding, since front needs a list that
    // is not empty.
    outcome.standardError = exportLineOf(findingText(*result.of(CheckKind::stop).front()));
  }
  return outcome;
}

std::string checkReportRefusal(int error) {
  return exportLineOf(formatText(tr("cannot write the check's report to standard output: %s"),
                                 {std::strerror(error)}));
}

int writeCheckOutcome(const CheckOutcome& outcome) {
  // Cleared so that an old error is not reported; if the write fails and leaves it 0, ENOSPC
  // stands in.
  errno = 0;
  if (!writeStandardOutput(outcome.standardOutput)) {
    const int error = errno != 0 ? errno : ENOSPC;
    showOnStandardError(outcome.standardError + checkReportRefusal(error));
    // Replaces the check's own exit status, as its report was not delivered.
    return kOutputRefusedStatus;
  }
  showOnStandardError(outcome.standardError);
  return outcome.exitStatus;
}

MapProblemsFinder mapProblemsFinder(Datum datum, Language language) {
  return [datum, language](const std::string& railwayDataFile) {
    return mapProblemsOf(railwayDataFile, datum, language);
  };
}

MapProblems mapProblemsOf(const std::string& railwayDataFile, Datum datum, Language language) {
  HostFileSystem files;
  CheckResult result = checkRailwayData(files, railwayDataFile, datum);
  MapProblems problems;
  for (const CheckKindRow& row : kCheckKinds) {
    std::vector<const Finding*> found = result.of(row.kind);
    // Taken before the push, so it is the index of the entry added next, which the items below
    // refer to.
    const auto check = static_cast<int32_t>(problems.checks.size());
    problems.checks.push_back(
        {trIn(language, row.title.data()), static_cast<int64_t>(found.size())});
    // Only the items are capped: the count above is the full one, and a check without findings
    // keeps its entry with 0.
    for (size_t i = 0; i < found.size() && i < kMostProblemsEachCheck; ++i) {
      problems.items.push_back({check, findingRows(*found[i], language),
                                findingTextIn(*found[i], language), found[i]->anchor});
    }
  }
  return problems;
}

}  // namespace railconv
