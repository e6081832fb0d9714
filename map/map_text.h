// The features' Shift-JIS texts as the UTF-8 that a map shows.
#pragma once

#include <string>
#include <string_view>

#include "textio/shift_jis_utf8.h"

namespace railconv {

// Converts through the project's one Shift-JIS converter. One converter serves the whole map
// (shiftJisToUtf8 opens one a text, and a national map converts some fifty thousand names).
class MapTextConverter {
 public:
  // A character that does not convert (a lone lead byte, an unassigned code) becomes
  // `replacement`: "?" for names, as the console shows them; "_" for track file names, as
  // railconv names the files where file names are UTF-8.
  explicit MapTextConverter(std::string_view replacement) : converter_(replacement) {}

  // `shiftJis` in UTF-8.
  std::string utf8Of(std::string_view shiftJis);

 private:
  ShiftJisToUtf8 converter_;
};

}  // namespace railconv
