// Every text of the map page that a person reads, in one table: what the page's markup says
// and, as JSON for its script, the card's terms, the search's notes and the rest. Kept in one
// place so that a catalog can take them over.
#pragma once

#include <string>
#include <string_view>

namespace railconv {

enum class PageText {
  fallbackTitle,
  searchPlaceholder,
  searchLabel,
  zoomIn,
  zoomOut,
  wholeNetwork,
  problems,
  problemsTitle,
  close,
  legendStation,
  legendUnnamedStation,
  legendOutlier,
};

std::string_view pageText(PageText text);

// {"key":"text",...}: the texts the page's script shows.
void appendPageTexts(std::string& out);

}  // namespace railconv
