// The first reading of the railway data file: it builds the link table and the two ledgers,
// cleaning route names, and prints the "LINK DATA:" row.
#pragma once

#include "input/run_context.h"

namespace railconv {

// Reads the file named by run.inputFileName from the top: title, header, node section
// (skipped), links, line section (skipped), stations, then routes until routeCount records
// or the end of the file. Negative station and route counts read as 0, and routeCount
// becomes the number of route records read.
void runLoadPass(RunContext& run);

}  // namespace railconv
