#include "map/html_map.h"

#include <string>
#include <string_view>

#include "map/map_page_assets.h"
#include "map/svg_map.h"
#include "map/xml_text.h"

namespace railconv {
namespace {

// A tenth of a pixel: the page zooms in, so it keeps more of each line than the picture.
constexpr int32_t kPageToleranceTenths = 1;

// Nothing may be fetched: no script, style, image, font or connection from anywhere, and only
// the page's own inline script and style run.
constexpr std::string_view kContentPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "img-src data:; base-uri 'none'; form-action 'none'";

constexpr std::string_view kFallbackTitle = "railconv map";

void appendControls(const MapOptions& options, std::string& out) {
  out +=
      "<div id=\"bar\">"
      "<input id=\"search\" type=\"search\" placeholder=\"Station or route name\" "
      "autocomplete=\"off\" spellcheck=\"false\" aria-label=\"Search station and route names\">"
      "<button id=\"zoomIn\" type=\"button\" title=\"Zoom in\">+</button>"
      "<button id=\"zoomOut\" type=\"button\" title=\"Zoom out\">\xE2\x88\x92</button>"      // −
      "<button id=\"reset\" type=\"button\" title=\"Whole network\">\xE2\x8C\x82</button>";  // ⌂
  if (!options.problems.checks.empty()) {
    int64_t total = 0;
    for (const MapProblemCheck& check : options.problems.checks) total += check.count;
    out +=
        "<label id=\"problemsToggle\" title=\"What the data check found, marked where it is\">"
        "<input id=\"showProblems\" type=\"checkbox\"> Problems (" +
        std::to_string(total) + ")</label>";
  }
  out +=
      "<ul id=\"matches\" hidden></ul>"
      "</div>"
      "<div id=\"card\" hidden><button id=\"cardClose\" type=\"button\" title=\"Close\">"
      "\xC3\x97</button><dl id=\"cardFields\"></dl></div>";  // ×
}

// The station codes in the order of the stations group, as JSON strings (codes are 64-bit;
// JavaScript numbers are exact only to 53 bits). A data block: it never runs.
void appendStationCodes(const NetworkFeatures& features, std::string& out) {
  out += "<script type=\"application/json\" id=\"stationCodes\">[";
  bool first = true;
  for (const StationFeature& station : features.stations) {
    if (!first) out += ",";
    first = false;
    out += "\"";
    out += std::to_string(station.code);
    out += "\"";
  }
  out += "]</script>";
}

}  // namespace

std::string renderHtmlMap(const NetworkFeatures& features, const MapOptions& options) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  out += kContentPolicy;
  out +=
      "\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>";
  appendXmlText(options.title.empty() ? kFallbackTitle : std::string_view(options.title), out);
  out += "</title><style>";
  out += mapPageStyle();
  out += "</style></head><body>";
  appendControls(options, out);
  out += "<div id=\"frame\">";
  SvgPageData data = appendSvgMapElement(features, options, kPageToleranceTenths, out);
  out += "</div>";
  appendStationCodes(features, out);
  // Numbers only: nothing in it can close the block.
  out += "<script type=\"application/json\" id=\"namesData\">";
  out += data.names;
  out += "</script>";
  if (!data.problems.empty()) {
    // Its texts have "<", ">" and "&" escaped: nothing in it can close the block either.
    out += "<script type=\"application/json\" id=\"problemsData\">";
    out += data.problems;
    out += "</script>";
  }
  out += "<script>";
  out += mapPageScript();
  out += "</script></body></html>\n";
  return out;
}

}  // namespace railconv
