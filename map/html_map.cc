#include "map/html_map.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "features/japan_area.h"
#include "map/map_outliers.h"
#include "map/map_page_assets.h"
#include "map/map_projection.h"
#include "map/page_data.h"
#include "map/page_geometry.h"
#include "map/page_lines.h"
#include "map/page_markup.h"
#include "map/xml_text.h"

namespace railconv {
namespace {

// The same room around the network as the picture's, so that both fit it alike.
constexpr double kMargin = 48;

// Nothing may be fetched: no script, style, image, font or connection from anywhere, and only
// the page's own inline script and style run.
constexpr std::string_view kContentPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "img-src data:; base-uri 'none'; form-action 'none'";

// A data block: `parts` compressed, the sizes of all but the last in front, in base64: nothing
// in it can close its element.
void appendDataBlock(std::string_view id, std::initializer_list<const std::string*> parts,
                     std::string& out) {
  std::string payload;
  size_t left = parts.size();
  for (const std::string* part : parts) {
    if (--left > 0) appendUnsignedVarint(part->size(), payload);
  }
  for (const std::string* part : parts) payload += *part;
  out += "<script type=\"application/octet-stream\" id=\"";
  out += id;
  out += "\">";
  appendBase64(compressed(payload), out);
  out += "</script>";
}

}  // namespace

std::string renderHtmlMap(const NetworkFeatures& features, const MapOptions& options) {
  MapProjection projection(boundsOf(features).value_or(kJapanBounds), options.size, kMargin);
  double maxZoom = pageMaxZoom(projection);
  int64_t units = pageUnitsPerPixel(maxZoom);
  std::vector<MapOutlier> outliers = outliersOf(features);
  PageLines lines = pageLines(features, projection, options.size, maxZoom, units);
  std::string data;
  appendPageData({features, options, projection, maxZoom, units, outliers, lines}, data);

  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  out += kContentPolicy;
  out +=
      "\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>";
  appendXmlText(pageTitle(options), out);
  out += "</title><style>";
  out += mapPageStyle();
  out += "</style></head><body><div id=\"map\"></div>";
  appendPageHeading(features, options, outliers.size(), out);
  appendPageLegend(features, !outliers.empty(), options.language, out);
  appendPageControls(options, out);
  // What the first drawing needs (the data's JSON and the outline) comes before the script, the
  // detail after it: the browser reads it while the map is first drawn, and the script inflates
  // it only afterwards.
  appendDataBlock("mapData", {&data, &lines.counts, &lines.outlineXs, &lines.outlineYs}, out);
  out += "<script>";
  out += mapPageScript();
  out += "</script>";
  appendDataBlock("mapDetail", {&lines.gaps, &lines.detailXs, &lines.detailYs}, out);
  out += "</body></html>\n";
  return out;
}

}  // namespace railconv
