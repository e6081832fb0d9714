// Whether bytes are the start of a railway data file: a title row, a row of seven numbers (the
// counts) and, when the file has nodes, a first node row long enough to hold its coordinates. A
// file that railconv would stop on later is still one: opening it tells why.
#pragma once

#include <string_view>

namespace railconv {

bool looksLikeRailwayData(std::string_view start);

}  // namespace railconv
