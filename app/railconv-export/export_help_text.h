// railconv-export's --help: the usage lines, the options as the table has them and the
// formats as their rows say, wrapped to a terminal's width.
#pragma once

#include <string>
#include <vector>

namespace railconv {

// The usage lines that head --help and follow a usage error.
std::string exportUsageLines();

// "A", "A and B", "A, B and C".
std::string namesListed(const std::vector<std::string>& names);

}  // namespace railconv
