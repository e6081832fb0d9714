// The 60-byte, blank-padded Shift-JIS names of stations and routes.
#pragma once

#include <array>
#include <string_view>

namespace railconv {

using Name60 = std::array<char, 60>;

inline std::string_view view(const Name60& name) {
  return {name.data(), name.size()};
}

// The bytes before the first blank (the whole name when it has none).
inline std::string_view textBeforeFirstBlank(const Name60& name) {
  std::string_view text = view(name);
  return text.substr(0, text.find(' '));
}

}  // namespace railconv
