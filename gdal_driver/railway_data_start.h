// Whether bytes are the start of a railway data file, as railconv reads one: its own readers
// take a title and the seven counts from the start, and the first rows of the nodes read as
// railconv reads a node, at least one of them at a position on the globe (a file without nodes
// needs the counts alone). A file whose counts railconv cannot read is one still when the rows
// after them are such nodes, so that opening it tells the user railconv's failure line; so is a
// file that railconv would stop on later.
#pragma once

#include <string_view>

namespace railconv {

// `start` is the file's first bytes; `wholeFile` says that it is all of the file (so that its
// last row counts without a row end).
bool looksLikeRailwayData(std::string_view start, bool wholeFile = false);

}  // namespace railconv
