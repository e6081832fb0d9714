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
  // `shiftJis` in UTF-8; a character that does not convert (a lone lead byte, an unassigned
  // code) shows as "?".
  std::string utf8Of(std::string_view shiftJis);

 private:
  ShiftJisToUtf8 converter_{"?"};
};

}  // namespace railconv
