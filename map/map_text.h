// The features' Shift-JIS texts as the UTF-8 that a map shows.
#pragma once

#include <string>
#include <string_view>

#include "textio/shift_jis_utf8.h"

namespace railconv {

// Converts by the project's text rules (textio/shift_jis_utf8.h): names by the one rule for
// names, track file names as railconv names the files. One converter serves the whole map.
class MapTextConverter {
 public:
  explicit MapTextConverter(TextRule rule) : text_(rule) {}

  // `shiftJis` in UTF-8.
  std::string utf8Of(std::string_view shiftJis) { return text_.utf8Of(shiftJis); }

 private:
  Utf8Text text_;
};

}  // namespace railconv
