/*
 * Builds the HTML around the map by appending fragments to the caller's string, so the order of
 * calls is the order of the elements in the page. Titles, labels and other wording pass through
 * appendXmlText, while colours, radii and dash patterns go in as they stand. Nothing is kept
 * between calls.
 */
#include "map/page_markup.h"

#include <cstdint>
#include <set>
#include <string_view>

#include "features/route_style.h"
#include "map/page_texts.h"
#include "map/svg_map.h"
#include "map/xml_text.h"

namespace railconv {

std::string pageTitle(const MapOptions& options) {
  return options.title.empty() ? pageText(PageText::fallbackTitle, options.language)
                               : options.title;
}

void appendPageHeading(const NetworkFeatures& features, const MapOptions& options, size_t outliers,
                       std::string& out) {
  out += "<header id=\"heading\"><h1>";
  appendXmlText(pageTitle(options), out);
  out += "</h1><p id=\"counts\">";
  appendXmlText(mapCountsLine(features, options, outliers), out);
  out += "</p></header>";
}

void appendPageLegend(const NetworkFeatures& features, bool hasOutliers, Language language,
                      std::string& out) {
  // The set only answers whether a class occurs. The rows follow the order of routeStyles(), so
  // the legend does not change with the order of the routes, and a class without a route gets no
  // row.
  std::set<RouteClass> drawn;
  for (const RouteFeature& route : features.routes) drawn.insert(routeClassOf(route));
  out += "<aside id=\"legend\"><ul>";
  for (const RouteStyle& style : routeStyles()) {
    if (drawn.count(style.routeClass) == 0) continue;
    out += "<li><svg width=\"26\" height=\"10\"><path d=\"M1 5h24\" stroke=\"";
    out += style.colour;
    out += "\" stroke-width=\"2.5\"";
    if (!style.dash.empty()) {
      out += " stroke-dasharray=\"";
      // Dashes are scaled to the sample's stroke width of 2.5: "1 2" times 2.5 is "2.5 5". Every
      // other non-empty pattern is drawn as "12.5 7.5", whatever its own numbers are.
      out += style.dash == "1 2" ? "2.5 5" : "12.5 7.5";
      out += "\"";
    }
    out += "/></svg>";
    appendXmlText(routeClassLabel(style, language), out);
    out += "</li>";
  }
  auto dot = [&](std::string_view colour, std::string_view radius, PageText label) {
    out += "<li><svg width=\"26\" height=\"10\"><circle cx=\"13\" cy=\"5\" r=\"";
    out += radius;
    out += "\" fill=\"";
    out += colour;
    out += "\"/></svg>";
    appendXmlText(pageText(label, language), out);
    out += "</li>";
  };
  dot(kStationColour, "2.5", PageText::legendStation);
  dot(kUnnamedStationColour, "4", PageText::legendUnnamedStation);
  // Three circles on one centre, painted from the widest to the narrowest because later SVG shapes
  // cover earlier ones: a black rim, a white ring and a coloured core. The sample is 14 high
  // instead of 10, since the outer circle alone is 12 across.
  if (hasOutliers) {
    out +=
        "<li><svg width=\"26\" height=\"14\"><circle cx=\"13\" cy=\"7\" r=\"6\" fill=\"#000\"/>"
        "<circle cx=\"13\" cy=\"7\" r=\"3.5\" fill=\"#fff\"/><circle cx=\"13\" cy=\"7\" "
        "r=\"2\" fill=\"#d55e00\"/></svg>";
    appendXmlText(pageText(PageText::legendOutlier, language), out);
    out += "</li>";
  }
  out += "</ul></aside>";
}

void appendPageControls(const MapOptions& options, std::string& out) {
  Language language = options.language;
  out += "<div id=\"bar\"><input id=\"search\" type=\"search\" placeholder=\"";
  appendXmlText(pageText(PageText::searchPlaceholder, language), out);
  out += "\" autocomplete=\"off\" spellcheck=\"false\" aria-label=\"";
  appendXmlText(pageText(PageText::searchLabel, language), out);
  out += "\"><button id=\"zoomIn\" type=\"button\" title=\"";
  appendXmlText(pageText(PageText::zoomIn, language), out);
  out += "\">+</button><button id=\"zoomOut\" type=\"button\" title=\"";
  appendXmlText(pageText(PageText::zoomOut, language), out);
  out += "\">\xE2\x88\x92</button><button id=\"reset\" type=\"button\" title=\"";  // −
  appendXmlText(pageText(PageText::wholeNetwork, language), out);
  out += "\">\xE2\x8C\x82</button>";  // ⌂
  // The switch exists only when there are checks, so a script must cope with its absence. The
  // number is the sum over all checks, not how many checks there are: counts of 3 and 4 show
  // "(7)".
  if (!options.problems.checks.empty()) {
    int64_t total = 0;
    for (const MapProblemCheck& check : options.problems.checks) total += check.count;
    out += "<label id=\"problemsToggle\" title=\"";
    appendXmlText(pageText(PageText::problemsTitle, language), out);
    out += "\"><input id=\"showProblems\" type=\"checkbox\"> ";
    appendXmlText(pageText(PageText::problems, language), out);
    out += " (" + std::to_string(total) + ")</label>";
  }
  // The first closing div ends the bar, so the search results lie inside it and the card beside
  // it. All three start hidden and empty of results.
  out +=
      "<div id=\"found\" hidden></div><ul id=\"matches\" hidden></ul></div>"
      "<div id=\"card\" hidden><button id=\"cardClose\" type=\"button\" title=\"";
  appendXmlText(pageText(PageText::close, language), out);
  out += "\">\xC3\x97</button><dl id=\"cardFields\"></dl></div>";  // ×
}

}  // namespace railconv
