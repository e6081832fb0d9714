// The revised route ledger "路線台帳（改）.txt": one row per route of the route section, with its
// code, kind and cleaned name (layout I10, I3, 1X, A60).
#pragma once

#include <string_view>

#include "input/run_context.h"

namespace railconv {

// 路線台帳（改）.txt in Shift-JIS.
inline constexpr std::string_view kRouteLedgerFileName =
    "\x98\x48\x90\xFC\x91\xE4\x92\xA0\x81\x69\x89\xFC\x81\x6A"
    ".txt";

// Writes ledger entries 1 to routeCount, as the load pass left them, on unit 10.
void writeRouteLedgerFile(const RunContext& run);

}  // namespace railconv
