/*
 * Keeps the English wording in constant form and translates it only when a caller names a
 * language. Markup asks for one text at a time by its enumerator, while the script's texts are
 * written together as a JSON object by walking a table. Both ways end in trIn with the English
 * text as the key, so changing an English string here also changes what is looked up in the
 * catalog.
 */
#include "map/page_texts.h"

#include <utility>

#include "map/xml_text.h"

namespace railconv {

namespace {

// Each enumerator needs its own case. Leaving out a default lets a compiler that checks enum
// switches report a forgotten one; at run time such a value would reach the empty string at the
// end.
const char* englishOf(PageText text) {
  switch (text) {
    case PageText::fallbackTitle:
      return trLater("railconv map");
    case PageText::searchPlaceholder:
      return trLater("Station or route, name or code");
    case PageText::searchLabel:
      return trLater("Search station and route names and codes");
    case PageText::zoomIn:
      return trLater("Zoom in");
    case PageText::zoomOut:
      return trLater("Zoom out");
    case PageText::wholeNetwork:
      return trLater("Whole network");
    case PageText::problems:
      return trLater("Problems");
    case PageText::problemsTitle:
      return trLater("What the data check found, marked where it is");
    case PageText::close:
      return trLater("Close");
    case PageText::legendStation:
      return trLater("station");
    case PageText::legendUnnamedStation:
      return trLater("unnamed station");
    case PageText::legendOutlier:
      return trLater("outlying position");
  }
  return "";
}

// What the script says; "{n}", "{m}" and the like stand for what it puts in. The catalog's
// English is ASCII (its tools take no escaped bytes), so the degree sign comes with the number.
constexpr std::pair<std::string_view, const char*> kScriptTexts[] = {
    {"station", trLater("Station")},
    {"route", trLater("Route")},
    {"branch", trLater("Branch")},
    {"code", trLater("Code")},
    {"kind", trLater("Kind")},
    {"trackFile", trLater("Track file")},
    {"ledger", trLater("Ledger")},
    {"inLedger", trLater("in the ledger")},
    {"notInLedger", trLater("unnamed station (not in the ledger)")},
    {"unnamedKind", trLater("{kind}, unnamed route")},
    {"heldBy", trLater("Held by")},
    {"heldByNote", trLater("a branch: its lines are in this route's track file")},
    {"position", trLater("Position")},
    // Translators: {lon} and {lat} are the degrees with their sign, "139.7°".
    {"lonLat", trLater("{lon}, {lat} (longitude, latitude)")},
    {"outlier", trLater("Outlier")},
    {"of", trLater("Of")},
    {"mapNote", trLater("Map")},
    {"outlierNote", trLater("left out of the extent: outside Japan or at 0/0")},
    {"problem", trLater("Problem")},
    {"where", trLater("Where")},
    {"foundText", trLater("Found")},
    {"note", trLater("Note")},
    {"problemsNote",
     trLater("the page marks the first {n} of {m}; railconv-export --check --json lists them all")},
    {"matchesOne", trLater("1 match")},
    {"matchesMany", trLater("{n} matches")},
    {"matchesShown", trLater("{n} matches, the first {m} shown")},
    {"noMatch", trLater("no match")},
    {"stationRow", trLater("station {code}")},
    {"routeRow", trLater("route {code}")},
    {"branchRow", trLater("branch {code} of {route}")},
    {"jr", trLater("{kind} (JR)")},
    // Translators: the graticule's labels; {d} is the degrees with their sign, "38.5°".
    {"north", trLater("{d}N")},
    {"south", trLater("{d}S")},
    {"east", trLater("{d}E")},
    {"west", trLater("{d}W")},
};

}  // namespace

// The result is plain text, not yet escaped: whoever puts it into markup must escape it, as the
// page's markup does with appendXmlText.
std::string pageText(PageText text, Language language) {
  return trIn(language, englishOf(text));
}

void appendPageTexts(std::string& out, Language language) {
  out += "{";
  bool first = true;
  // Placeholders such as "{n}" pass through unfilled, so a translation must keep them exactly.
  // Keys have to be unique, because a JavaScript object parsed from repeated keys keeps only the
  // last value.
  for (const auto& [key, text] : kScriptTexts) {
    if (!first) out += ",";
    first = false;
    // No quotes are added around the key or the text here; appendJsonText supplies them along with
    // the escaping.
    appendJsonText(key, out);
    out += ":";
    appendJsonText(trIn(language, text), out);
  }
  out += "}";
}

}  // namespace railconv
