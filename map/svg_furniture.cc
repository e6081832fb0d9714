/*
 * Writes the style sheets and the fixed parts around the network straight into the canvas's
 * string, in the order the caller asks for them. Positions are counted from the picture's edges in
 * pixels, so the parts keep their corners at any picture size. Shapes carry class names and take
 * their colours and widths from the style sheet, which must therefore be in the same document.
 * Only the graticule keeps state: drawing its lines records the step and the positions that its
 * labels use later.
 */
#include "map/svg_furniture.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "map/map_furniture.h"

namespace railconv {
namespace {

constexpr int kMaxGraticuleLines = 8;
constexpr double kScaleBarMaxPixels = 160;
// The north arrow takes the top right corner down to here, the scale bar the bottom right
// corner up to this far from the bottom.
constexpr double kRightOverlayTop = 80;
constexpr double kRightOverlayBottom = 50;

// Names scale with the view on the page; the page rewrites this rule as it zooms.
constexpr std::string_view kStationNameStyle = ".sl{font-size:11px}.sl text{stroke-width:3px}";

// Multiplies a whole k by the step instead of adding the step repeatedly, so rounding errors do
// not pile up. From 138.2 to 141 with step 0.5, k starts at ceil(276.4) = 277 and gives 138.5, 139
// and so on up to 141, as the upper end is included. The step must be above zero, or the loop may
// not end.
std::vector<double> gridValues(double low, double high, double step) {
  std::vector<double> values;
  for (double k = std::ceil(low / step); k * step <= high; ++k) values.push_back(k * step);
  return values;
}

// Latitude labels stand at the right edge, where the north arrow and the scale bar are.
bool clearOfCornerOverlays(const SvgCanvas& canvas, double y) {
  return y > kRightOverlayTop && y < canvas.height - kRightOverlayBottom;
}

// The path has no length, so what shows is its round line cap: a dot as wide as the class's
// stroke. It is centred at x = 34, the middle of the route samples that run from 22 to 46. An
// empty label writes no text, which lets several dots share one row.
void writeLegendDot(const SvgCanvas& canvas, double y, std::string_view cssClass,
                    const std::string& label) {
  canvas.out += "<path class=\"";
  canvas.out += cssClass;
  canvas.out += "\" d=\"M34 ";
  appendPixels(y, canvas.out);
  canvas.out += "h0\"/>";
  if (!label.empty()) canvas.writeText(54, y + 4, "start", label);
}

}  // namespace

// Rule order and specificity both matter. ".sel" has the same weight as ".r" and must follow it to
// widen a selected route. "#stations path.sel" outweighs the dot rules of the separate style
// sheet, even though that one comes later. "vector-effect:non-scaling-stroke" keeps widths in
// screen pixels when the drawing is scaled.
std::string svgStyleSheet() {
  std::string css = ".sea{fill:";
  css += kMapBackground;
  css +=
      "}"
      ".grid{fill:none;stroke:#b9c3c9;stroke-width:.7px;vector-effect:non-scaling-stroke}"
      ".r{fill:none;stroke-width:1.6px;stroke-linecap:round;stroke-linejoin:round;"
      "vector-effect:non-scaling-stroke}"
      "#stations path,.key{fill:none;stroke-linecap:round;vector-effect:non-scaling-stroke}"
      ".sel{stroke-width:6px}#stations path.sel{stroke-width:12px}"
      ".key{stroke-width:5px}.key.u{stroke-width:8px}"
      "text{font-family:sans-serif;fill:#1b1f23;paint-order:stroke;stroke:#fff;"
      "stroke-width:3px;stroke-linejoin:round}"
      ".sl .rl{font-style:italic;fill:#3d4750}"
      "#outliers path,.key.o{fill:none;stroke-linecap:round;vector-effect:non-scaling-stroke;"
      "stroke:#000;stroke-width:13px}#outliers .oi,.key.oi{stroke:#fff;stroke-width:7px}"
      "#outliers .oc,.key.oc{stroke:#d55e00;stroke-width:4px}#outliers g{cursor:pointer}"
      ".glabel{font-size:11px;fill:#56626b}"
      ".sl{pointer-events:none}"
      ".ttl{font-size:20px;font-weight:bold}.cnt{font-size:13px}.leg{font-size:12px}"
      ".box{fill:#fff;fill-opacity:.88;stroke:#c4ccd2}"
      ".bar{fill:none;stroke:#1b1f23;stroke-width:1.5px}"
      ".arrow{fill:#1b1f23}";
  for (const RouteStyle& style : routeStyles()) {
    css += ".";
    css += style.cssClass;
    css += "{stroke:";
    css += style.colour;
    if (!style.dash.empty()) {
      css += ";stroke-dasharray:";
      css += style.dash;
    }
    css += "}";
  }
  // These colours come after the outlier rules, yet ".key.o" and its companions name two classes
  // and so outweigh the plain ".key", keeping their own strokes.
  css += "#stations path,.key{stroke:";
  css += kStationColour;
  css += "}#stations .u,.key.u{stroke:";
  css += kUnnamedStationColour;
  css += "}";
  return css;
}

// Station dots as wide as 600 m on the ground, between 1.5 and 5 pixels: on a national map the
// stations, a kilometre or two apart, would otherwise hide the lines they stand on. Unnamed
// stations are drawn larger so that they stay visible at every scale.
std::string svgDotStyle(double kilometresPerPixel) {
  // At 0.2 km a pixel, 0.6 / 0.2 gives 3 pixels, and unnamed stations get 4.8. At 1 km a pixel,
  // 0.6 is raised to 1.5, and unnamed ones get the floor of 4 rather than 2.4. The scale must not
  // be zero.
  double diameter = std::clamp(0.6 / kilometresPerPixel, 1.5, 5.0);
  std::string css = "#stations path{stroke-width:";
  appendPixels(diameter, css);
  css += "px}#stations .u{stroke-width:";
  appendPixels(std::max(4.0, diameter * 1.6), css);
  css += "px}";
  css += kStationNameStyle;
  return css;
}

// Call this once for each object and before writeLabels: it adds to the stored lines without
// clearing them, so a second call would label every line twice.
void SvgGraticule::writeLines(const SvgCanvas& canvas) {
  const MapProjection& projection = canvas.projection;
  LonLat topLeft = projection.toLonLat({0, 0});
  LonLat bottomRight = projection.toLonLat({double(canvas.width), double(canvas.height)});
  // One step serves both axes, chosen from the wider span in degrees. Pixel y grows downwards
  // while latitude grows upwards, hence top minus bottom for the latitudes.
  step_ = graticuleStep(std::max(bottomRight.lon - topLeft.lon, topLeft.lat - bottomRight.lat),
                        kMaxGraticuleLines);
  std::string& out = canvas.out;
  out += "<path id=\"grid\" class=\"grid\" d=\"";
  for (double lon : gridValues(topLeft.lon, bottomRight.lon, step_)) {
    // Only x is read, so the latitude passed is a mere 0. This relies on x depending on longitude
    // alone; the latitude loop relies on the same for y.
    double x = projection.toMap({lon, 0}).x;
    out += "M";
    appendPixels(x, out);
    out += " 0V";
    appendInteger(canvas.height, out);
    lonLines_.push_back({lon, x});
  }
  for (double lat : gridValues(bottomRight.lat, topLeft.lat, step_)) {
    double y = projection.toMap({0, lat}).y;
    out += "M0 ";
    appendPixels(y, out);
    out += "H";
    appendInteger(canvas.width, out);
    latLines_.push_back({lat, y});
  }
  out += "\"/>";
}

// Uses the positions recorded by writeLines; before that call the group comes out empty. Longitude
// labels are all written, but a latitude label in reach of the right-hand overlays is skipped
// while its line stays.
void SvgGraticule::writeLabels(const SvgCanvas& canvas, Language language) const {
  canvas.out += "<g id=\"gridLabels\" class=\"glabel\">";
  for (const GridLine& line : lonLines_) {
    canvas.writeText(line.pixels, canvas.height - 8.0, "middle",
                     degreeLabel(line.degrees, step_, GraticuleAxis::longitude, language));
  }
  for (const GridLine& line : latLines_) {
    if (!clearOfCornerOverlays(canvas, line.pixels)) continue;
    canvas.writeText(canvas.width - 6.0, line.pixels - 3, "end",
                     degreeLabel(line.degrees, step_, GraticuleAxis::latitude, language));
  }
  canvas.out += "</g>";
}

void writeSvgHeading(const SvgCanvas& canvas, const std::string& title, const std::string& counts) {
  canvas.out += "<g id=\"heading\">";
  canvas.writeText(16, 32, "start", title, " class=\"ttl\"");
  canvas.writeText(16, 52, "start", counts, " class=\"cnt\"");
  canvas.out += "</g>";
}

void writeSvgLegend(const SvgCanvas& canvas, const std::set<RouteClass>& classesDrawn,
                    bool outliersMarked, Language language) {
  // Holds pointers to the table's entries, so routeStyles() must return a lasting table and not a
  // temporary one.
  std::vector<const RouteStyle*> entries;
  for (const RouteStyle& style : routeStyles()) {
    if (classesDrawn.count(style.routeClass) != 0) entries.push_back(&style);
  }
  constexpr double kRow = 18;
  // The two extra rows are the station kinds. With three classes and outliers there are 6 rows, so
  // the box is 6 * 18 + 10 = 118 high; in a picture 800 high it runs from 652 to 770, and the
  // first row is centred at 666. The row count must match what is written below, or the entries
  // leave the box.
  double rows = static_cast<double>(entries.size()) + 2 + (outliersMarked ? 1 : 0);
  double top = canvas.height - 30 - rows * kRow - 10;
  std::string& out = canvas.out;
  out += "<g id=\"legend\" class=\"leg\"><rect class=\"box\" x=\"12\" y=\"";
  appendPixels(top, out);
  out += "\" width=\"170\" height=\"";
  appendPixels(rows * kRow + 10, out);
  out += "\" rx=\"4\"/>";
  double y = top + 5 + kRow / 2;
  for (const RouteStyle* style : entries) {
    out += "<path class=\"r ";
    out += style->cssClass;
    out += "\" d=\"M22 ";
    appendPixels(y, out);
    out += "h24\"/>";
    canvas.writeText(54, y + 4, "start", routeClassLabel(*style, language));
    y += kRow;
  }
  writeLegendDot(canvas, y, "key", trIn(language, "station"));
  writeLegendDot(canvas, y + kRow, "key u", trIn(language, "unnamed station"));
  // Three dots on the same spot, widest first so that the narrower ones stay visible on top. Only
  // the last brings the label, which is then written once.
  if (outliersMarked) {
    writeLegendDot(canvas, y + 2 * kRow, "key o", "");
    writeLegendDot(canvas, y + 2 * kRow, "key oi", "");
    writeLegendDot(canvas, y + 2 * kRow, "key oc", trIn(language, "outlying position"));
  }
  out += "</g>";
}

void writeSvgScaleBar(const SvgCanvas& canvas) {
  const MapProjection& projection = canvas.projection;
  double kilometres = scaleBarKilometres(projection.kilometresPerPixel(), kScaleBarMaxPixels);
  // Turns the chosen distance back into pixels: 50 km at 0.5 km a pixel is 100. The right end
  // stays 16 pixels from the edge and the bar grows to the left, with a 5 pixel tick at each end.
  double length = kilometres / projection.kilometresPerPixel();
  double right = canvas.width - 16.0;
  double y = canvas.height - 30.0;
  std::string& out = canvas.out;
  out += "<g id=\"scale\"><path id=\"scaleBar\" class=\"bar\" d=\"M";
  appendPixels(right - length, out);
  out += " ";
  appendPixels(y - 5, out);
  out += "v5H";
  appendPixels(right, out);
  out += "v-5\"/>";
  canvas.writeText(right - length / 2, y - 9, "middle", distanceLabel(kilometres),
                   " id=\"scaleText\" class=\"leg\"");
  out += "</g>";
}

void writeSvgNorthArrow(const SvgCanvas& canvas, Language language) {
  double x = canvas.width - 34.0;
  // The tip is at y = 44 and the two feet at 68, with a notch at 62 between them. The letter
  // stands above the tip, and the whole stays within the corner that latitude labels avoid.
  canvas.out += "<g id=\"north\"><path class=\"arrow\" d=\"M";
  appendPixels(x, canvas.out);
  canvas.out += " 44l-9 24l9-6l9 6z\"/>";
  // Translators: the letter of the map's north arrow.
  canvas.writeText(x, 38, "middle", trIn(language, "N"), " class=\"cnt\" font-weight=\"bold\"");
  canvas.out += "</g>";
}

}  // namespace railconv
