// Texts for the fields of GIS formats and of GDAL's features: the Shift-JIS bytes of the
// outputs in UTF-8 by the project's text rules (textio/shift_jis_utf8.h), so that a name reads
// the same in every export format, on the maps and through the GDAL plugin.
#pragma once

#include <string>
#include <string_view>

#include "textio/shift_jis_utf8.h"

namespace railconv {

class FieldText {
 public:
  explicit FieldText(TextRule rule) : text_(rule) {}

  // The UTF-8 form of `shiftJis` by the rule. A NUL, which the C strings of GDAL's field
  // interface would take for the end of the text, becomes "_" in a file name too (names
  // have it as U+FFFD already).
  std::string utf8(std::string_view shiftJis);

 private:
  Utf8Text text_;
};

}  // namespace railconv
