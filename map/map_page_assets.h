// The script and style sheet of the HTML map page, embedded at build time from
// map_page.js and map_page.css beside this header.
#pragma once

#include <string_view>

namespace railconv {

std::string_view mapPageScript();
std::string_view mapPageStyle();

}  // namespace railconv
