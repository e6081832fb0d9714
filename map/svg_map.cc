/*
 * Assembles the picture from the projection, the canvas and the parts that write to it. The
 * projection is fitted to the network first, since every later position depends on it. Everything
 * is then appended to one string in painting order, because SVG draws later elements over earlier
 * ones. The counts line and the lookup of a finding's position write nothing themselves and can be
 * used without drawing a map.
 */
#include "map/svg_map.h"

#include <span>
#include <string_view>

#include "map/map_outliers.h"
#include "map/map_projection.h"
#include "map/svg_canvas.h"
#include "map/svg_furniture.h"
#include "map/svg_names.h"
#include "map/svg_network.h"
#include "map/xml_text.h"

namespace railconv {
namespace {

// Room around the network for the labels and the overlays.
constexpr double kMargin = 48;

// "35,000": counts in the title read more easily grouped.
std::string groupedCount(int64_t value) {
  // A comma goes in where the digits still to come are a multiple of three: in "35000" that is at
  // index 2, with three left. The sign is set aside first, so -123456 becomes "-123,456" and not
  // "-,123,456".
  std::string digits = std::to_string(value);
  size_t firstDigit = value < 0 ? 1 : 0;
  std::string grouped = digits.substr(0, firstDigit);
  for (size_t i = firstDigit; i < digits.size(); ++i) {
    if (i > firstDigit && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::string titleOf(const MapOptions& options) {
  return options.title.empty() ? trIn(options.language, "railconv map") : options.title;
}

// <svg ...> with the projection, so that a page can place graticule and scale bar as it pans
// and zooms, the title and the style sheets.
void openSvg(const SvgCanvas& canvas, const std::string& title) {
  // Leaves the <svg> element open; the caller must close it after the content.
  std::string& out = canvas.out;
  const MapProjection& projection = canvas.projection;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  appendInteger(canvas.width, out);
  out += "\" height=\"";
  appendInteger(canvas.height, out);
  out += "\" viewBox=\"0 0 ";
  appendInteger(canvas.width, out);
  out += " ";
  appendInteger(canvas.height, out);
  out += "\" data-origin-lon=\"";
  // These four values use appendNumber rather than appendPixels: rounded to tenths, they would
  // shift every position that a page computes from them.
  appendNumber(projection.origin().lon, out);
  out += "\" data-origin-lat=\"";
  appendNumber(projection.origin().lat, out);
  out += "\" data-ppd=\"";
  appendNumber(projection.pixelsPerDegree(), out);
  out += "\" data-east=\"";
  appendNumber(projection.eastScale(), out);
  out += "\"><title>";
  appendXmlText(title, out);
  out += "</title><style>";
  out += svgStyleSheet();
  // A style element of its own, so that its rules can be replaced while the main sheet stays
  // untouched.
  out += "</style><style id=\"dotStyle\">";
  out += svgDotStyle(projection.kilometresPerPixel());
  out += "</style>";
}

}  // namespace

std::string mapCountsLine(const NetworkFeatures& features, const MapOptions& options,
                          size_t outliers) {
  Language language = options.language;
  // A given reference system name wins over the datum. Without one, every datum other than wgs84
  // is labelled as Tokyo.
  std::string datum = !options.crsName.empty()         ? options.crsName
                      : features.datum == Datum::wgs84 ? "WGS 84"
                                                       : trIn(language, "Tokyo datum");
  constexpr std::string_view kDot = " \xC2\xB7 ";  // ·
  std::string line = formatText(trIn(language, "%1$s stations (%2$s unnamed)"),
                                {groupedCount(static_cast<int64_t>(features.stations.size())),
                                 groupedCount(features.unnamedStations)}) +
                     std::string(kDot) +
                     formatText(trIn(language, "%1$s routes (%2$s unnamed)"),
                                {groupedCount(static_cast<int64_t>(features.routes.size())),
                                 groupedCount(features.unnamedRoutes)}) +
                     std::string(kDot) + datum;
  if (outliers > 0) {
    line += kDot;
    // The raw number picks the singular or plural wording, and the grouped text then fills it,
    // since the grouped form is no longer a number.
    line += formatText(trCountIn(language, "%s outlier left out of the extent",
                                 "%s outliers left out of the extent", outliers),
                       {groupedCount(static_cast<int64_t>(outliers))});
  }
  return line;
}

std::optional<LonLat> problemPosition(const NetworkFeatures& features,
                                      const MapProblemAnchor& anchor) {
  // A negative index becomes a huge unsigned one here, so the single upper bound check in each
  // case rejects it too.
  size_t index = static_cast<size_t>(anchor.index);
  switch (anchor.kind) {
    case MapProblemAnchor::Kind::station:
      if (index < features.stations.size()) return features.stations[index].position;
      break;
    case MapProblemAnchor::Kind::link:
      if (index < features.links.size() && features.links[index].line.count > 0) {
        std::span<const LonLat> line = features.positions(features.links[index].line);
        // The middle by number of points, not by distance: of five points the one at index 2, of
        // two points the last. The count check above keeps this from reading an empty line.
        return line[line.size() / 2];
      }
      break;
    case MapProblemAnchor::Kind::line:
      if (index < features.lines.size()) {
        // Empty parts are passed over, so the position is the first point of the first part that
        // has any; a line without points ends in nullopt.
        for (PointRange part : features.lines[index].parts) {
          if (part.count > 0) return features.positions(part).front();
        }
      }
      break;
    case MapProblemAnchor::Kind::none:
      break;
  }
  return std::nullopt;
}

void appendSvgMapElement(const NetworkFeatures& features, const MapOptions& options,
                         int32_t toleranceTenths, std::string& out) {
  // A network that yields no bounds is drawn over the extent of Japan, so the projection still has
  // an area to fit.
  MapProjection projection(boundsOf(features).value_or(kJapanBounds), options.size, kMargin);
  // The canvas holds references to the string and the projection, so both must outlive it.
  SvgCanvas canvas{out, options.size.width, options.size.height, projection};
  // Found once and used for the marks, the count in the heading and the legend row, so the three
  // agree.
  std::vector<MapOutlier> outliers = outliersOf(features);
  openSvg(canvas, titleOf(options));
  out += "<rect class=\"sea\" width=\"";
  appendInteger(canvas.width, out);
  out += "\" height=\"";
  appendInteger(canvas.height, out);
  // A transform on this group moves the network, its names and the graticule lines together. What
  // follows its closing tag keeps its place: the degree labels, heading, legend, scale bar and
  // arrow. The lines come first inside it so that routes and stations are painted over them.
  out += "\"/><g id=\"view\">";
  SvgGraticule graticule;
  graticule.writeLines(canvas);
  SvgNetwork network(features, toleranceTenths);
  network.writeRoutes(canvas);
  network.writeStations(canvas);
  network.writeOutliers(canvas, outliers);
  writeSvgNames(canvas, features, network.routeMiddles());
  out += "</g>";
  graticule.writeLabels(canvas, options.language);
  writeSvgHeading(canvas, titleOf(options), mapCountsLine(features, options, outliers.size()));
  writeSvgLegend(canvas, network.classesDrawn(), !outliers.empty(), options.language);
  writeSvgScaleBar(canvas);
  writeSvgNorthArrow(canvas, options.language);
  out += "</svg>";
}

std::string renderSvgMap(const NetworkFeatures& features, const MapOptions& options) {
  // The XML declaration must be the very first thing in a document, so it is written here and not
  // with the element, which may be placed inside another document.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  appendSvgMapElement(features, options, kPictureToleranceTenths, out);
  out += "\n";
  return out;
}

}  // namespace railconv
