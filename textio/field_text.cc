/*
 * Converts Shift-JIS field bytes to UTF-8, then overwrites each NUL in place.
 */
#include "textio/field_text.h"

namespace railconv {

std::string FieldText::utf8(std::string_view shiftJis) {
  std::string text = text_.utf8Of(shiftJis);
  for (char& c : text) {
    if (c == '\0') c = '_';
  }
  return text;
}

}  // namespace railconv
