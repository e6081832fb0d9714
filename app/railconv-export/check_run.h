// railconv-export --check: the data check of a railway data file (check/) run on the real
// file system, with its report for standard output and the stop, if any, for standard error.
#pragma once

#include <string>

#include "app/railconv-export/export_command_line.h"
#include "map/map_problems.h"
#include "map/map_writer.h"

namespace railconv {

struct CheckOutcome {
  int exitStatus = 0;
  std::string standardOutput;  // the summary, or the JSON with --json
  std::string standardError;   // the fault that stopped the reading, with its line end
};

// The summary shows this many items of each check; --json shows all.
inline constexpr size_t kSummaryItemsEach = 5;

CheckOutcome runDataCheck(const ExportOptions& options);

// The line that says standard output refused the check's report, for `error` (an errno).
std::string checkReportRefusal(int error);

// Writes the report to standard output and the stop, if any, to standard error; the exit
// status. A report that cannot be written whole (a full disk, /dev/full, a closed pipe) is a
// refused output, as an export's is: a line on standard error that says so, and exit 4.
int writeCheckOutcome(const CheckOutcome& outcome);

// The findings of the check of `railwayDataFile`, on `datum`, for the map page's problems
// layer: every check with its count, and up to kMostProblemsEachCheck findings of each with
// its place, in `language`.
MapProblems mapProblemsOf(const std::string& railwayDataFile, Datum datum, Language language);

// mapProblemsOf on `datum` in `language`, for the map page.
MapProblemsFinder mapProblemsFinder(Datum datum, Language language);

}  // namespace railconv
