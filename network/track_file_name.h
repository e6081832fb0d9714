// The name of a route's track file.
#pragma once

#include <string>

#include "input/ledgers.h"

namespace railconv {

// Two digits of the route's code (none for an unnamed route) and the name before its first
// blank, with each character that this system's file names cannot hold made "_" (see
// hostFileNameCharacters), then ".trk". The name never leaves the current folder.
std::string trackFileName(const RouteEntry& route);

}  // namespace railconv
