// Every text of the map page that a person reads, in one table: what the page's markup says
// and, as JSON for its script, the card's terms, the search's notes and the rest, each in the
// map's language through the catalog.
#pragma once

#include <string>

#include "messages/messages.h"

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

std::string pageText(PageText text, Language language);

// {"key":"text",...}: the texts the page's script shows.
void appendPageTexts(std::string& out, Language language);

}  // namespace railconv
