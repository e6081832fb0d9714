// The run: the console dialog, then the passes in their fixed order over one railway data file.
#pragma once

#include <string_view>

#include "input/run_context.h"
#include "textio/record_reader.h"

namespace railconv {

// True when "2K" (exact case) stands anywhere in the typed name, directory parts included.
bool nameMarksWgs84(std::string_view typedName);

// Writes the prompt, reads the file name from `consoleInput`, and runs the load pass, the
// route ledger file, the station pass and the track pass. Failures and capacity stops leave
// as RunFailure and CapacityStop.
void runConversion(RunContext& run, RecordReader& consoleInput);

}  // namespace railconv
