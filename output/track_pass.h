// The route track files: one PCX5 track text file per route, with one segment per link that
// the route's lines run over. This pass finishes the second reading of the railway data file.
#pragma once

#include <cstdint>
#include <string>

#include "input/run_context.h"

namespace railconv {

// Skips the link section, reads the line section, writes the track files, appends a route for
// every code the ledger does not hold, prints one row per created track file and then the
// "LINE DATA:" and "無名路線:" rows, and closes the railway data file.
void runTrackPass(RunContext& run);

// The track file name of a route: two digits of its code (none for an unnamed route), the
// name before its first blank with "/" and NUL made "_", then ".trk".
std::string trackFileName(const RouteEntry& route);

// The name of the route appended for a code the ledger does not hold: the code in 8 digits
// (8 asterisks when it needs more), "無名路線", blanks.
Name60 unnamedRouteName(int64_t code);

}  // namespace railconv
