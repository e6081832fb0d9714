// The lines that railconv-export writes on standard error begin with its own name, as
// railconv's begin with railconv's; a line of railconv's (its failure line) is shown with this
// program's name in its place.
#pragma once

#include <string>
#include <string_view>

namespace railconv {

inline constexpr std::string_view kExportLinePrefix = "railconv-export: ";

// `railconvLine` ("railconv: rail.txt: ...") with this program's name for railconv's, and its
// line end.
inline std::string exportLineOf(std::string_view railconvLine) {
  constexpr std::string_view railconvName = "railconv: ";
  if (railconvLine.starts_with(railconvName)) railconvLine.remove_prefix(railconvName.size());
  return std::string(kExportLinePrefix) + std::string(railconvLine) + "\n";
}

}  // namespace railconv
