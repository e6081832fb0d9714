// Writes a Network as a railway data file: a title row, the header of seven counts, then
// the node, link, line, station and route sections in fixed columns, rows ending in CR LF.
#pragma once

#include <cstdint>
#include <string>

#include "tools/railgen/network.h"

namespace railgen {

// Rows that a list of n points or references takes after its header row: five to a row,
// and one (empty) row when the list is empty.
std::int64_t rowsForItems(std::int64_t n);

std::string formatRailwayFile(const Network& network);

}  // namespace railgen
