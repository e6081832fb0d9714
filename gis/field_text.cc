#include "gis/field_text.h"

#include <algorithm>

namespace railconv {

std::string FieldText::utf8(std::string_view shiftJis) {
  std::string text;
  converter_.convert(shiftJis, text);
  converter_.finish(text);
  std::replace(text.begin(), text.end(), '\0', '?');
  return text;
}

}  // namespace railconv
