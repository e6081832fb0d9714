// The run: the console dialog, then the load pass and the network walk over one railway data
// file, with the output files and the console report as the walk's sinks.
#pragma once

#include "input/run_context.h"
#include "textio/record_reader.h"
#include "textio/record_writer.h"
#include "textio/run_failure.h"

namespace railconv {

// Writes the prompt on `console`, reads the file name from `consoleInput`, and runs the load
// pass and the walk. A capacity stop's row ends the console; a failure comes back in the
// outcome for its line.
RunOutcome runConversion(RunContext& run, RecordWriter& console, RecordReader& consoleInput);

}  // namespace railconv
