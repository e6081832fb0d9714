#include "map/page_texts.h"

#include <utility>

#include "map/xml_text.h"

namespace railconv {

std::string_view pageText(PageText text) {
  switch (text) {
    case PageText::fallbackTitle:
      return "railconv map";
    case PageText::searchPlaceholder:
      return "Station or route, name or code";
    case PageText::searchLabel:
      return "Search station and route names and codes";
    case PageText::zoomIn:
      return "Zoom in";
    case PageText::zoomOut:
      return "Zoom out";
    case PageText::wholeNetwork:
      return "Whole network";
    case PageText::problems:
      return "Problems";
    case PageText::problemsTitle:
      return "What the data check found, marked where it is";
    case PageText::close:
      return "Close";
    case PageText::legendStation:
      return "station";
    case PageText::legendUnnamedStation:
      return "unnamed station";
    case PageText::legendOutlier:
      return "outlying position";
  }
  return "";
}

namespace {

// What the script says; "{n}" and "{m}" stand for the numbers it puts in.
constexpr std::pair<std::string_view, std::string_view> kScriptTexts[] = {
    {"station", "Station"},
    {"route", "Route"},
    {"branch", "Branch"},
    {"code", "Code"},
    {"kind", "Kind"},
    {"trackFile", "Track file"},
    {"ledger", "Ledger"},
    {"inLedger", "in the ledger"},
    {"notInLedger", "unnamed station (not in the ledger)"},
    {"unnamedRoute", "unnamed route"},
    {"heldBy", "Held by"},
    {"heldByNote", "a branch: its lines are in this route's track file"},
    {"position", "Position"},
    {"lonLat", "{lon}\xC2\xB0, {lat}\xC2\xB0 (longitude, latitude)"},  // °
    {"outlier", "Outlier"},
    {"of", "Of"},
    {"mapNote", "Map"},
    {"outlierNote", "left out of the extent: outside Japan or at 0/0"},
    {"problem", "Problem"},
    {"where", "Where"},
    {"foundText", "Found"},
    {"note", "Note"},
    {"problemsNote",
     "the page marks the first {n} of {m}; railconv-export --check --json lists them all"},
    {"matchesOne", "1 match"},
    {"matchesMany", "{n} matches"},
    {"matchesShown", "{n} matches, the first {m} shown"},
    {"noMatch", "no match"},
    {"stationRow", "station {code}"},
    {"routeRow", "route {code}"},
    {"branchRow", "branch {code} of {route}"},
    {"jr", "{kind} (JR)"},
    {"north", "N"},
    {"south", "S"},
    {"east", "E"},
    {"west", "W"},
};

}  // namespace

void appendPageTexts(std::string& out) {
  out += "{";
  bool first = true;
  for (const auto& [key, text] : kScriptTexts) {
    if (!first) out += ",";
    first = false;
    appendJsonText(key, out);
    out += ":";
    appendJsonText(text, out);
  }
  out += "}";
}

}  // namespace railconv
