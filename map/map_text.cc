/*
 * Feeds each text to one converter and finishes it before returning.
 */
#include "map/map_text.h"

namespace railconv {

std::string MapTextConverter::utf8Of(std::string_view shiftJis) {
  std::string utf8;
  converter_.convert(shiftJis, utf8);
  converter_.finish(utf8);
  return utf8;
}

}  // namespace railconv
