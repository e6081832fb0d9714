// Names that options and files give in any letter case.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace railconv {

// Whether `a` and `b` are one name in any letter case (ASCII letters): a format's name as -f
// gives it, an extension of OUTPUT, a datum's option name.
inline bool sameNameInAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace railconv
