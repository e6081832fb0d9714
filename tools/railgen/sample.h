// The small railway data file bundled in examples/: lines around Sendai with a handful of
// stations, a JR route and its branch, a subway, an airport line and an orphan branch.
#pragma once

#include "tools/railgen/network.h"

namespace railgen {

Network sampleNetwork();

}  // namespace railgen
