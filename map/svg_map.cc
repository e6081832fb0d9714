#include "map/svg_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "features/route_style.h"
#include "map/map_furniture.h"
#include "map/map_labels.h"
#include "map/map_names.h"
#include "map/map_outliers.h"
#include "map/map_projection.h"
#include "map/path_data.h"
#include "map/xml_text.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

// Room around the network for the labels and the overlays.
constexpr double kMargin = 48;
constexpr int kMaxGraticuleLines = 8;
constexpr double kScaleBarMaxPixels = 160;
// The north arrow takes the top right corner down to here, the scale bar the bottom right
// corner up to this far from the bottom.
constexpr double kRightOverlayTop = 80;
constexpr double kRightOverlayBottom = 50;

constexpr std::string_view kFallbackTitle = "railconv map";

// Outlying positions stand this far inside the picture's edge when they lie beyond it.
constexpr double kOutlierInset = 14;

void appendNumber(double value, std::string& out) {
  char digits[32];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  if (error == std::errc()) out.append(digits, end);
}

void appendInteger(int64_t value, std::string& out) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  if (error == std::errc()) out.append(digits, end);
}

void appendPixels(double value, std::string& out) {
  appendTenths(static_cast<int32_t>(std::lround(value * 10)), out);
}

// "35,000": counts in the title read more easily grouped.
std::string groupedCount(int64_t value) {
  std::string digits = std::to_string(value);
  size_t firstDigit = value < 0 ? 1 : 0;
  std::string grouped = digits.substr(0, firstDigit);
  for (size_t i = firstDigit; i < digits.size(); ++i) {
    if (i > firstDigit && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

}  // namespace

std::string mapCountsLine(const NetworkFeatures& features, const MapOptions& options,
                          size_t outliers) {
  std::string datum = !options.crsName.empty()         ? options.crsName
                      : features.datum == Datum::wgs84 ? "WGS 84"
                                                       : "Tokyo datum";
  std::string line = groupedCount(static_cast<int64_t>(features.stations.size())) + " stations (" +
                     groupedCount(features.unnamedStations) + " unnamed) \xC2\xB7 " +  // ·
                     groupedCount(static_cast<int64_t>(features.routes.size())) + " routes (" +
                     groupedCount(features.unnamedRoutes) + " unnamed) \xC2\xB7 " + datum;  // ·
  if (outliers > 0) {
    line += " \xC2\xB7 " + groupedCount(static_cast<int64_t>(outliers)) +  // ·
            (outliers == 1 ? " outlier" : " outliers") + " left out of the extent";
  }
  return line;
}

std::optional<LonLat> problemPosition(const NetworkFeatures& features,
                                      const MapProblemAnchor& anchor) {
  size_t index = static_cast<size_t>(anchor.index);
  switch (anchor.kind) {
    case MapProblemAnchor::Kind::station:
      if (index < features.stations.size()) return features.stations[index].position;
      break;
    case MapProblemAnchor::Kind::link:
      if (index < features.links.size() && features.links[index].line.count > 0) {
        std::span<const LonLat> line = features.positions(features.links[index].line);
        return line[line.size() / 2];
      }
      break;
    case MapProblemAnchor::Kind::line:
      if (index < features.lines.size()) {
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

namespace {

std::string styleSheet() {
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
std::string stationDotStyle(double kilometresPerPixel) {
  double diameter = std::clamp(0.6 / kilometresPerPixel, 1.5, 5.0);
  std::string css = "#stations path{stroke-width:";
  appendPixels(diameter, css);
  css += "px}#stations .u{stroke-width:";
  appendPixels(std::max(4.0, diameter * 1.6), css);
  css += "px}";
  return css;
}

// Names scale with the view on the page; the page rewrites this rule as it zooms.
constexpr std::string_view kStationNameStyle = ".sl{font-size:11px}.sl text{stroke-width:3px}";

// How each side of map/map_labels places its text beside the anchor; the boxes there are
// these, measured in the font's em.
std::string_view sideAttributes(LabelSide side) {
  switch (side) {
    case LabelSide::right:
      return " dx=\"0.6em\" dy=\"0.35em\"";
    case LabelSide::left:
      return " text-anchor=\"end\" dx=\"-0.6em\" dy=\"0.35em\"";
    case LabelSide::above:
      return " text-anchor=\"middle\" dy=\"-0.85em\"";
    case LabelSide::below:
      return " text-anchor=\"middle\" dy=\"1.55em\"";
    case LabelSide::onLine:
      break;
  }
  return " class=\"rl\" text-anchor=\"middle\" dy=\"-0.5em\"";
}

class SvgMapWriter {
 public:
  SvgMapWriter(const NetworkFeatures& features, const MapOptions& options, int32_t tolerance,
               std::string& out)
      : features_(features),
        options_(options),
        tolerance_(tolerance),
        projection_(boundsOf(features).value_or(kJapanBounds), options.size, kMargin),
        out_(out),
        outliers_(outliersOf(features)) {}

  void write() {
    openSvg();
    out_ += "<rect class=\"sea\" width=\"";
    appendInteger(width(), out_);
    out_ += "\" height=\"";
    appendInteger(height(), out_);
    out_ += "\"/><g id=\"view\">";
    writeGraticule();
    writeRoutes();
    writeStations();
    writeOutliers();
    writeNames();
    out_ += "</g>";
    writeGraticuleLabels();
    writeTitle();
    writeLegend();
    writeScaleBar();
    writeNorthArrow();
    out_ += "</svg>";
  }

 private:
  int width() const { return options_.size.width; }
  int height() const { return options_.size.height; }

  std::string title() const {
    return options_.title.empty() ? std::string(kFallbackTitle) : options_.title;
  }

  void openSvg() {
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendInteger(width(), out_);
    out_ += "\" height=\"";
    appendInteger(height(), out_);
    out_ += "\" viewBox=\"0 0 ";
    appendInteger(width(), out_);
    out_ += " ";
    appendInteger(height(), out_);
    // The projection, so that a page can place graticule and scale bar as it pans and zooms.
    out_ += "\" data-origin-lon=\"";
    appendNumber(projection_.origin().lon, out_);
    out_ += "\" data-origin-lat=\"";
    appendNumber(projection_.origin().lat, out_);
    out_ += "\" data-ppd=\"";
    appendNumber(projection_.pixelsPerDegree(), out_);
    out_ += "\" data-east=\"";
    appendNumber(projection_.eastScale(), out_);
    out_ += "\"><title>";
    appendXmlText(title(), out_);
    out_ += "</title><style>";
    out_ += styleSheet();
    out_ += "</style><style id=\"dotStyle\">";
    out_ += stationDotStyle(projection_.kilometresPerPixel());
    out_ += kStationNameStyle;
    out_ += "</style>";
  }

  void writeGraticule() {
    LonLat topLeft = projection_.toLonLat({0, 0});
    LonLat bottomRight = projection_.toLonLat({double(width()), double(height())});
    double step = graticuleStep(
        std::max(bottomRight.lon - topLeft.lon, topLeft.lat - bottomRight.lat), kMaxGraticuleLines);
    gridStep_ = step;
    out_ += "<path id=\"grid\" class=\"grid\" d=\"";
    for (double lon : gridValues(topLeft.lon, bottomRight.lon, step)) {
      double x = projection_.toMap({lon, 0}).x;
      out_ += "M";
      appendPixels(x, out_);
      out_ += " 0V";
      appendInteger(height(), out_);
      lonLines_.push_back({lon, x});
    }
    for (double lat : gridValues(bottomRight.lat, topLeft.lat, step)) {
      double y = projection_.toMap({0, lat}).y;
      out_ += "M0 ";
      appendPixels(y, out_);
      out_ += "H";
      appendInteger(width(), out_);
      latLines_.push_back({lat, y});
    }
    out_ += "\"/>";
  }

  static std::vector<double> gridValues(double low, double high, double step) {
    std::vector<double> values;
    for (double k = std::ceil(low / step); k * step <= high; ++k) values.push_back(k * step);
    return values;
  }

  void writeRoutes() {
    out_ += "<g id=\"routes\">";
    for (const RouteFeature& route : features_.routes) writeRoute(route);
    out_ += "</g>";
  }

  // Where a route's name may stand: the middle of its longest run.
  void noteRouteRun(const std::vector<TenthPoint>& run) {
    RunMiddle middle = middleOf(run);
    if (!routeMiddles_.back() || routeMiddles_.back()->extent < middle.extent) {
      routeMiddles_.back() = middle;
    }
  }

  void writeRoute(const RouteFeature& route) {
    RouteClass routeClass = routeClassOf(route);
    classesDrawn_.insert(routeClass);
    out_ += "<path class=\"r ";
    out_ += styleOf(routeClass).cssClass;
    out_ += "\" data-code=\"";
    appendInteger(route.code, out_);
    out_ += "\" data-kind=\"";
    appendInteger(route.kind, out_);
    out_ += "\" data-file=\"";
    appendXmlText(fileNames_.utf8Of(route.trackFile), out_);
    out_ += "\" d=\"";
    routeMiddles_.emplace_back();
    for (const std::vector<TenthPoint>& run :
         mapRuns(plausibleParts(features_, route.parts), projection_)) {
      std::vector<TenthPoint> kept = simplified(run, tolerance_);
      noteRouteRun(kept);
      appendRunPathData(kept, out_);
    }
    out_ += "\"><title>";
    appendXmlText(text_.utf8Of(route.name), out_);
    out_ += "</title></path>";
  }

  void writeStations() {
    out_ += "<g id=\"stations\">";
    for (const StationFeature& station : features_.stations) writeStation(station);
    out_ += "</g>";
  }

  void writeStation(const StationFeature& station) {
    TenthPoint at = tenthPointOf(projection_.toMap(station.position));
    out_ += station.inLedger ? "<path d=\"M" : "<path class=\"u\" d=\"M";
    appendTenths(at.x, out_);
    out_ += " ";
    appendTenths(at.y, out_);
    out_ += "h0\"><title>";
    appendXmlText(text_.utf8Of(station.name), out_);
    out_ += "</title></path>";
  }

  // A point beyond the picture moved to its edge, in its direction.
  MapPoint insidePicture(MapPoint at) const {
    return {std::clamp(at.x, kOutlierInset, width() - kOutlierInset),
            std::clamp(at.y, kOutlierInset, height() - kOutlierInset)};
  }

  // Outlying positions, each where it lies or, beyond the picture, at its edge in its
  // direction: a ringed dot with what it is and where in its title and data attributes.
  void writeOutliers() {
    out_ += "<g id=\"outliers\">";
    for (const MapOutlier& outlier : outliers_) {
      TenthPoint dot = tenthPointOf(insidePicture(projection_.toMap(outlier.position)));
      std::string d = "M";
      appendTenths(dot.x, d);
      d += " ";
      appendTenths(dot.y, d);
      d += "h0";
      out_ += outlier.isStation ? "<g data-what=\"station\"" : "<g data-what=\"route\"";
      out_ += " data-code=\"";
      appendInteger(outlier.code, out_);
      out_ += "\" data-lon=\"";
      appendNumber(outlier.position.lon, out_);
      out_ += "\" data-lat=\"";
      appendNumber(outlier.position.lat, out_);
      out_ += "\"><path d=\"" + d + "\"/><path class=\"oi\" d=\"" + d +
              "\"/><path class=\"oc\" d=\"" + d + "\"/><title>";
      appendXmlText(text_.utf8Of(outlier.name), out_);
      out_ += "</title></g>";
    }
    out_ += "</g>";
  }

  // Route names first, the longest route first, then station names in file order; each
  // where it fits without overlapping another (map/map_names). The picture holds the names
  // of zoom 1.
  // A route's name turned along its line at its middle, as the names were placed.
  static void appendTurn(double angle, MapPoint at, std::string& attributes) {
    long tenths = std::lround(angle * 1800 / 3.141592653589793);
    if (tenths == 0) return;
    attributes += " transform=\"rotate(";
    appendPixels(static_cast<double>(tenths) / 10, attributes);
    attributes += " ";
    appendPixels(at.x, attributes);
    attributes += " ";
    appendPixels(at.y, attributes);
    attributes += ")\"";
  }

  void writeNames() {
    PlacedNames placed = placeNames(features_, projection_, routeMiddles_);
    out_ += "<g id=\"names\" class=\"sl\">";
    for (const PlacedName& name : placed.names) {
      if (!name.placement || name.placement->level > 0) continue;
      std::string attributes(sideAttributes(name.placement->side));
      if (name.isRoute) appendTurn(routeMiddles_[name.index]->angle, name.anchor, attributes);
      writeText(name.anchor.x, name.anchor.y, "start",
                name.isRoute ? placed.routeNames[name.index] : placed.stationNames[name.index],
                attributes);
    }
    out_ += "</g>";
  }

  struct GridLine {
    double degrees;
    double pixels;
  };

  void writeGraticuleLabels() {
    out_ += "<g id=\"gridLabels\" class=\"glabel\">";
    for (const GridLine& line : lonLines_) {
      writeText(line.pixels, height() - 8.0, "middle",
                degreeLabel(line.degrees, gridStep_, GraticuleAxis::longitude));
    }
    for (const GridLine& line : latLines_) {
      if (!clearOfCornerOverlays(line.pixels)) continue;
      writeText(width() - 6.0, line.pixels - 3, "end",
                degreeLabel(line.degrees, gridStep_, GraticuleAxis::latitude));
    }
    out_ += "</g>";
  }

  // Latitude labels stand at the right edge, where the north arrow and the scale bar are.
  bool clearOfCornerOverlays(double y) const {
    return y > kRightOverlayTop && y < height() - kRightOverlayBottom;
  }

  void writeText(double x, double y, std::string_view anchor, const std::string& text,
                 std::string_view extra = {}) {
    out_ += "<text x=\"";
    appendPixels(x, out_);
    out_ += "\" y=\"";
    appendPixels(y, out_);
    out_ += "\"";
    if (anchor != "start") {
      out_ += " text-anchor=\"";
      out_ += anchor;
      out_ += "\"";
    }
    out_ += extra;
    out_ += ">";
    appendXmlText(text, out_);
    out_ += "</text>";
  }

  void writeTitle() {
    out_ += "<g id=\"heading\">";
    writeText(16, 32, "start", title(), " class=\"ttl\"");
    writeText(16, 52, "start", mapCountsLine(features_, options_, outliers_.size()),
              " class=\"cnt\"");
    out_ += "</g>";
  }

  void writeLegend() {
    std::vector<const RouteStyle*> entries;
    for (const RouteStyle& style : routeStyles()) {
      if (classesDrawn_.count(style.routeClass) != 0) entries.push_back(&style);
    }
    constexpr double kRow = 18;
    double rows = static_cast<double>(entries.size()) + 2 + (outliers_.empty() ? 0 : 1);
    double top = height() - 30 - rows * kRow - 10;
    out_ += "<g id=\"legend\" class=\"leg\"><rect class=\"box\" x=\"12\" y=\"";
    appendPixels(top, out_);
    out_ += "\" width=\"170\" height=\"";
    appendPixels(rows * kRow + 10, out_);
    out_ += "\" rx=\"4\"/>";
    double y = top + 5 + kRow / 2;
    for (const RouteStyle* style : entries) {
      out_ += "<path class=\"r ";
      out_ += style->cssClass;
      out_ += "\" d=\"M22 ";
      appendPixels(y, out_);
      out_ += "h24\"/>";
      writeText(54, y + 4, "start", std::string(style->label));
      y += kRow;
    }
    writeLegendDot(y, "key", "station");
    writeLegendDot(y + kRow, "key u", "unnamed station");
    if (!outliers_.empty()) {
      writeLegendDot(y + 2 * kRow, "key o", "");
      writeLegendDot(y + 2 * kRow, "key oi", "");
      writeLegendDot(y + 2 * kRow, "key oc", "outlying position");
    }
    out_ += "</g>";
  }

  void writeLegendDot(double y, std::string_view cssClass, std::string_view label) {
    out_ += "<path class=\"";
    out_ += cssClass;
    out_ += "\" d=\"M34 ";
    appendPixels(y, out_);
    out_ += "h0\"/>";
    if (!label.empty()) writeText(54, y + 4, "start", std::string(label));
  }

  void writeScaleBar() {
    double kilometres = scaleBarKilometres(projection_.kilometresPerPixel(), kScaleBarMaxPixels);
    double length = kilometres / projection_.kilometresPerPixel();
    double right = width() - 16.0;
    double y = height() - 30.0;
    out_ += "<g id=\"scale\"><path id=\"scaleBar\" class=\"bar\" d=\"M";
    appendPixels(right - length, out_);
    out_ += " ";
    appendPixels(y - 5, out_);
    out_ += "v5H";
    appendPixels(right, out_);
    out_ += "v-5\"/>";
    writeText(right - length / 2, y - 9, "middle", distanceLabel(kilometres),
              " id=\"scaleText\" class=\"leg\"");
    out_ += "</g>";
  }

  void writeNorthArrow() {
    double x = width() - 34.0;
    out_ += "<g id=\"north\"><path class=\"arrow\" d=\"M";
    appendPixels(x, out_);
    out_ += " 44l-9 24l9-6l9 6z\"/>";
    writeText(x, 38, "middle", "N", " class=\"cnt\" font-weight=\"bold\"");
    out_ += "</g>";
  }

  const NetworkFeatures& features_;
  const MapOptions& options_;
  int32_t tolerance_;
  MapProjection projection_;
  std::string& out_;
  // Names by the one rule for names, track file names as railconv names the files; one
  // converter each serves the whole map.
  Utf8Text text_{TextRule::name};
  Utf8Text fileNames_{TextRule::fileName};
  std::vector<MapOutlier> outliers_;
  std::vector<std::optional<RunMiddle>> routeMiddles_;  // by route, where one was drawn
  std::set<RouteClass> classesDrawn_;
  double gridStep_ = 1;
  std::vector<GridLine> lonLines_;
  std::vector<GridLine> latLines_;
};

}  // namespace

void appendSvgMapElement(const NetworkFeatures& features, const MapOptions& options,
                         int32_t toleranceTenths, std::string& out) {
  SvgMapWriter(features, options, toleranceTenths, out).write();
}

std::string renderSvgMap(const NetworkFeatures& features, const MapOptions& options) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  appendSvgMapElement(features, options, kPictureToleranceTenths, out);
  out += "\n";
  return out;
}

}  // namespace railconv
