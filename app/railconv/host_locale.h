// Whether the host writes text in UTF-8, as the environment's locale says. One answer
// decides both the console (shown in UTF-8 on a terminal) and the output file names.
#pragma once

#include <string>
#include <string_view>

namespace railconv {

// The locale the environment selects for character types: LC_ALL, LC_CTYPE or LANG, the
// first that is set and not empty; "" when none is.
std::string environmentLocaleName();

// True when the name's character set part says UTF-8 ("ja_JP.UTF-8", "en_US.utf8",
// "C.UTF-8@euro", or a bare "UTF-8" as macOS sets it).
bool localeNameSaysUtf8(std::string_view localeName);

// True when the locale named `localeName` uses UTF-8: its name says so, installed or not
// (containers often lack the locale they name), or it is installed and its character set is
// UTF-8. The program's own locale stays "C", so numbers are still read with the C
// conventions.
bool localeUsesUtf8(const std::string& localeName);

inline bool environmentUsesUtf8() {
  return localeUsesUtf8(environmentLocaleName());
}

}  // namespace railconv
