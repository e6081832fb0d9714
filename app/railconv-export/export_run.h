// One run of railconv-export: the railway data file read as railconv reads it (the load pass
// and the network walk, with the feature collector as the walk's only sink: no console row and
// no railconv output file), then the export. Every way it can stop ends here as one outcome.
#pragma once

#include <string>

#include "app/railconv-export/export_command_line.h"
#include "features/format_row.h"
#include "features/network_writer.h"

namespace railconv {

struct ExportOutcome {
  int exitStatus = 0;
  std::string errorLine;     // for standard error, with its line end; empty when none
  std::string hint;          // what to do about the railway data file's fault, for a terminal
  std::string warningLines;  // what the format's library warned of, for standard error
  std::string summary;       // the closing line for standard output when the export completed
};

// Reads `options.railwayDataFile` and writes OUTPUT in `format`. A fault in the railway data
// file gives railconv's failure line and number with this program's name in front; a capacity
// limit, exit status 1 and a line naming it; a refused output, a line naming OUTPUT.
ExportOutcome runExport(const ExportOptions& options, const ExportFormat& format,
                        ProgressReport& progress);

// railconv's failure 41 line for the railway data file, with this program's name.
std::string outOfMemoryLine(const std::string& railwayDataFile);

}  // namespace railconv
