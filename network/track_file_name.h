// The name of a route's track file.
#pragma once

#include <cstdint>
#include <string>

#include "input/ledgers.h"

namespace railconv {

// The two digits of a route's code that begin its track file's name: the code's millions in
// I2.2 when they are 0 to 9, else in I2 ("**" beyond). Track files group by it, an operator a
// prefix.
std::string codePrefix(int64_t code);

// Two digits of the route's code (none for an unnamed route) and the name before its first
// blank, with each character that this system's file names cannot hold made "_" (see
// hostFileNameCharacters), then ".trk". The name never leaves the current folder.
std::string trackFileName(const RouteEntry& route);

}  // namespace railconv
