// Text as a JSON string, for the data check's report and the map page's data alike.
#pragma once

#include <string>
#include <string_view>

namespace railconv {

enum class JsonStringUse {
  plain,  // a JSON document of its own
  // A string that a page holds in a data block: "<", ">" and "&" escaped too, so that nothing
  // in it closes the block or reads as markup.
  inPage,
};

// Appends `text` (UTF-8, passed as it is) to `out` between double quotes: the quote and the
// backslash after a backslash, a control byte (below 0x20, and 0x7F) as \u00xx.
void appendJsonString(std::string_view text, std::string& out,
                      JsonStringUse use = JsonStringUse::plain);

}  // namespace railconv
