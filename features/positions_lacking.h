// The positions of a network that no coordinate system holds (a latitude beyond the poles),
// one row each for the export's summary and for --strict: where the input has them.
#pragma once

#include <string>
#include <vector>

#include "features/network_features.h"

namespace railconv {

// The rows of `features` (still on the input's datum) whose positions no coordinate system
// holds, in file order: stations, then links.
std::vector<std::string> rowsWithoutPositions(const NetworkFeatures& features);

// --strict's refusal of `rows` (not empty): the first row and how many more there are.
std::string strictRefusal(const std::vector<std::string>& rows);

}  // namespace railconv
