// Text as it may stand in an SVG or HTML document, as element content or inside a
// double-quoted attribute.
#pragma once

#include <string>
#include <string_view>

#include "textio/json_string.h"

namespace railconv {

// Appends `utf8` to `out` so that it reads back as the same text: the five markup characters
// become entities, and what XML cannot hold at all (control bytes other than tab, LF and CR,
// bytes that are not well-formed UTF-8) becomes U+FFFD, one for each offending byte.
void appendXmlText(std::string_view utf8, std::string& out);

std::string xmlText(std::string_view utf8);

// Appends `text` (UTF-8) as a JSON string that a page can hold in a data block: "<", ">" and
// "&" escaped too, so that nothing in it closes the block or reads as markup.
inline void appendJsonText(std::string_view text, std::string& out) {
  appendJsonString(text, out, JsonStringUse::inPage);
}

}  // namespace railconv
