#include "gis/layer_styles.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "features/route_style.h"
#include "messages/messages.h"

namespace railconv {
namespace {

// Line widths and dot sizes as the map has them in proportion: a route 0.6 mm wide (the
// unnamed ones as wide, dashed), a station dot 1.8 mm, an unnamed station's 3 mm.
constexpr double kRouteWidthMm = 0.6;
constexpr double kStationSizeMm = 1.8;
constexpr double kUnnamedStationSizeMm = 3.0;
constexpr double kRouteWidthPx = 2;  // the same in the pixels of an SLD
constexpr std::string_view kLineColour = "#7a7a7a";
constexpr std::string_view kLinkColour = "#b0b0b0";
constexpr std::string_view kStationClass = "station";
constexpr std::string_view kUnnamedStationClass = "unnamed_station";

// The scales (denominators) at which each layer shows and is named in QGIS, so that the map
// reads at every scale: the whole country shows the routes alone, by kind; a region their names
// along the lines; a city the stations, then their names, the lines and the links. 0: always.
struct LayerScales {
  double shownFrom = 0;
  double namedFrom = 0;        // 0 with a name field: named at every scale the layer shows
  std::string_view nameField;  // empty: no labels
};

LayerScales scalesOf(NetworkLayer layer) {
  switch (layer) {
    case NetworkLayer::routes:
      return {0, 2500000, "label"};
    case NetworkLayer::stations:
      return {300000, 100000, "label"};
    case NetworkLayer::lines:
      return {250000, 0, ""};
    case NetworkLayer::links:
      return {100000, 0, ""};
  }
  return {};
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// "#1a5fb4" as the palette writes its colours.
Rgb rgbOf(std::string_view css) {
  Rgb rgb;
  if (css.size() == 7 && css[0] == '#') {
    unsigned value = std::stoul(std::string(css.substr(1)), nullptr, 16);
    rgb = {static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF),
           static_cast<int>(value & 0xFF)};
  }
  return rgb;
}

std::string qgisColour(std::string_view css) {
  Rgb rgb = rgbOf(css);
  return std::to_string(rgb.r) + "," + std::to_string(rgb.g) + "," + std::to_string(rgb.b) + ",255";
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A scale's denominator in whole digits: QGIS reads a rule's scales as integers.
std::string scaleNumber(double denominator) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", denominator);
  return text;
}

// The palette's dash ("5 3", in line widths) in the lengths of a line `width` wide, joined by
// `separator`.
std::string dashLengths(std::string_view dash, double width, std::string_view separator) {
  std::istringstream in{std::string(dash)};
  std::string lengths;
  double length;
  while (in >> length) {
    if (!lengths.empty()) lengths += separator;
    lengths += number(length * width);
  }
  return lengths;
}

std::string xmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string option(std::string_view name, std::string_view value) {
  return "<Option type=\"QString\" name=\"" + std::string(name) + "\" value=\"" +
         xmlEscaped(value) + "\"/>";
}

std::string qgisLineSymbol(int index, std::string_view colour, std::string_view dash,
                           double width) {
  std::string symbol = "<symbol type=\"line\" name=\"" + std::to_string(index) +
                       "\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">"
                       "<layer class=\"SimpleLine\" enabled=\"1\" locked=\"0\" pass=\"0\">"
                       "<Option type=\"Map\">";
  symbol += option("line_color", qgisColour(colour));
  symbol += option("line_width", number(width));
  symbol += option("line_width_unit", "MM");
  symbol += option("capstyle", "round");
  symbol += option("joinstyle", "round");
  symbol += option("line_style", "solid");
  if (!dash.empty()) {
    symbol += option("use_custom_dash", "1");
    symbol += option("customdash", dashLengths(dash, width, ";"));
    symbol += option("customdash_unit", "MM");
  }
  symbol += "</Option></layer></symbol>";
  return symbol;
}

std::string qgisMarkerSymbol(int index, std::string_view colour, double size) {
  std::string symbol = "<symbol type=\"marker\" name=\"" + std::to_string(index) +
                       "\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">"
                       "<layer class=\"SimpleMarker\" enabled=\"1\" locked=\"0\" pass=\"0\">"
                       "<Option type=\"Map\">";
  symbol += option("name", "circle");
  symbol += option("color", qgisColour(colour));
  symbol += option("outline_color", "255,255,255,255");
  symbol += option("outline_style", "solid");
  symbol += option("outline_width", "0.2");
  symbol += option("outline_width_unit", "MM");
  symbol += option("size", number(size));
  symbol += option("size_unit", "MM");
  symbol += "</Option></layer></symbol>";
  return symbol;
}

struct Category {
  std::string value;
  std::string label;
  std::string symbol;  // with its index as its name
  int symbolIndex = 0;
};

// What QGIS reads of a label: the text from `field` in the map's size with a white halo over
// the lines, route names along the line (curved, the parts of a route merged so that a name
// runs over a long stretch), station names beside their dots; shown from `namedFrom` in.
std::string qgisLabelSettings(NetworkLayer layer, std::string_view field, double namedFrom) {
  bool alongLine = layer != NetworkLayer::stations;
  std::string settings =
      "<settings calloutType=\"simple\"><text-style fieldName=\"" + xmlEscaped(field) +
      "\" isExpression=\"0\" fontSize=\"" + number(alongLine ? 8 : 7.5) +
      "\" fontSizeUnit=\"Point\" textColor=\"" + qgisColour(alongLine ? "#333333" : "#111111") +
      "\" textOpacity=\"1\"><text-buffer bufferDraw=\"1\" bufferSize=\"0.8\" "
      "bufferSizeUnits=\"MM\" bufferColor=\"255,255,255,255\" bufferOpacity=\"0.9\" "
      "bufferJoinStyle=\"128\" bufferNoFill=\"1\"/></text-style>";
  if (alongLine) {
    settings +=
        "<placement placement=\"3\" placementFlags=\"10\" maxCurvedCharAngleIn=\"25\" "
        "maxCurvedCharAngleOut=\"-25\" repeatDistance=\"0\" dist=\"0\" distUnits=\"MM\" "
        "priority=\"6\"/>";
  } else {
    settings +=
        "<placement placement=\"6\" dist=\"0.8\" distUnits=\"MM\" "
        "predefinedPositionOrder=\"TR,TL,BR,BL,R,L,TSR,BSR\" priority=\"5\"/>";
  }
  settings += "<rendering drawLabels=\"1\" scaleVisibility=\"" +
              std::string(namedFrom > 0 ? "1" : "0") + "\" scaleMin=\"0\" scaleMax=\"" +
              scaleNumber(namedFrom) + "\" mergeLines=\"" + (alongLine ? "1" : "0") +
              "\" labelPerPart=\"0\" obstacle=\"1\" obstacleFactor=\"1\" displayAll=\"0\" "
              "upsidedownLabels=\"0\" fontMinPixelSize=\"3\" fontMaxPixelSize=\"10000\" "
              "minFeatureSize=\"0\" limitNumLabels=\"0\" maxNumLabels=\"2000\"/>";
  return settings + "</settings>";
}

std::string qgisSimpleLabeling(NetworkLayer layer) {
  LayerScales scales = scalesOf(layer);
  if (scales.nameField.empty()) return {};
  return "<labeling type=\"simple\">" +
         qgisLabelSettings(layer, scales.nameField, scales.namedFrom) + "</labeling>";
}

// The whole document: the layer shown from `shownFrom` in (0: at every scale), labelled when
// `labeling` holds labels.
std::string qgisDocument(const std::string& renderer, const std::string& labeling,
                         double shownFrom) {
  return "<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n"
         "<qgis version=\"3.22.0\" styleCategories=\"Symbology|Labeling|Rendering\" "
         "hasScaleBasedVisibilityFlag=\"" +
         std::string(shownFrom > 0 ? "1" : "0") + "\" minScale=\"" + scaleNumber(shownFrom) +
         "\" maxScale=\"0\" labelsEnabled=\"" + (labeling.empty() ? "0" : "1") + "\">" + renderer +
         labeling + "</qgis>\n";
}

std::string qgisLayerDocument(NetworkLayer layer, const std::string& renderer) {
  return qgisDocument(renderer, qgisSimpleLabeling(layer), scalesOf(layer).shownFrom);
}

std::string qgisCategorizedRenderer(const std::string& expression,
                                    const std::vector<Category>& categories) {
  std::string renderer = "<renderer-v2 type=\"categorizedSymbol\" attr=\"" +
                         xmlEscaped(expression) +
                         "\" forceraster=\"0\" symbollevels=\"0\" enableorderby=\"0\"><categories>";
  for (size_t i = 0; i < categories.size(); ++i) {
    renderer += "<category render=\"true\" symbol=\"" + std::to_string(i) + "\" value=\"" +
                xmlEscaped(categories[i].value) + "\" label=\"" + xmlEscaped(categories[i].label) +
                "\"/>";
  }
  renderer += "</categories><symbols>";
  for (const Category& category : categories) renderer += category.symbol;
  renderer += "</symbols></renderer-v2>";
  return renderer;
}

std::string qgisSingleRenderer(const std::string& symbol) {
  return "<renderer-v2 type=\"singleSymbol\" forceraster=\"0\" symbollevels=\"0\" "
         "enableorderby=\"0\"><symbols>" +
         symbol + "</symbols></renderer-v2>";
}

// The route kinds, from 0 to 99 (the two columns of the ledger), that routeClassOf puts in
// `routeClass` for a route of the ledger.
std::vector<int> kindsOf(RouteClass routeClass) {
  std::vector<int> kinds;
  for (int kind = 0; kind <= 99; ++kind) {
    RouteFeature route;
    route.kind = kind;
    if (routeClassOf(route) == routeClass) kinds.push_back(kind);
  }
  return kinds;
}

RouteClass unnamedRouteClass() {
  RouteFeature route;
  route.inLedger = false;
  return routeClassOf(route);
}

// The class of the kinds that no other class names: the one the ELSE of the rule gives.
RouteClass otherKindsClass() {
  RouteFeature route;
  route.kind = 100;
  return routeClassOf(route);
}

std::string kindList(const std::vector<int>& kinds) {
  std::string list;
  for (int kind : kinds) list += (list.empty() ? "" : ", ") + std::to_string(kind);
  return list;
}

// SLD pieces.
std::string sldEquals(std::string_view property, std::string_view literal) {
  return "<ogc:PropertyIsEqualTo><ogc:PropertyName>" + std::string(property) +
         "</ogc:PropertyName><ogc:Literal>" + std::string(literal) +
         "</ogc:Literal></ogc:PropertyIsEqualTo>";
}

std::string sldEquals(std::string_view property, int value) {
  return sldEquals(property, std::to_string(value));
}

// in_ledger is a boolean where the layer_styles table goes (a GeoPackage), stored as 0 or 1:
// QGIS compares a boolean with 1 as text ("true" = "1" is false) and draws by neither
// in_ledger = 'true' nor in_ledger = 1 alone, so the filter takes both forms.
std::string sldInLedger(bool inLedger) {
  return "<ogc:Or>" + sldEquals("in_ledger", inLedger ? "true" : "false") +
         sldEquals("in_ledger", inLedger ? 1 : 0) + "</ogc:Or>";
}

// A rule's name, title, filter and scales: shown from 1:`shownFrom` in (0: at every scale).
std::string sldRuleStart(std::string_view name, std::string_view title, const std::string& filter,
                         double shownFrom) {
  std::string start = "<se:Rule><se:Name>" + xmlEscaped(name) +
                      "</se:Name><se:Description><se:Title>" + xmlEscaped(title) +
                      "</se:Title></se:Description>" + filter;
  if (shownFrom > 0) {
    start += "<se:MaxScaleDenominator>" + scaleNumber(shownFrom) + "</se:MaxScaleDenominator>";
  }
  return start;
}

std::string sldLineRule(std::string_view name, std::string_view title, const std::string& filter,
                        double shownFrom, std::string_view colour, std::string_view dash,
                        double width) {
  std::string rule = sldRuleStart(name, title, filter, shownFrom) +
                     "<se:LineSymbolizer><se:Stroke>"
                     "<se:SvgParameter name=\"stroke\">" +
                     std::string(colour) +
                     "</se:SvgParameter><se:SvgParameter name=\"stroke-width\">" + number(width) +
                     "</se:SvgParameter>";
  if (!dash.empty()) {
    rule += "<se:SvgParameter name=\"stroke-dasharray\">" + dashLengths(dash, width, " ") +
            "</se:SvgParameter>";
  }
  rule += "</se:Stroke></se:LineSymbolizer></se:Rule>";
  return rule;
}

std::string sldPointRule(std::string_view name, std::string_view title, const std::string& filter,
                         double shownFrom, std::string_view colour, double size) {
  return sldRuleStart(name, title, filter, shownFrom) +
         "<se:PointSymbolizer><se:Graphic><se:Mark><se:WellKnownName>circle</se:WellKnownName>"
         "<se:Fill><se:SvgParameter name=\"fill\">" +
         std::string(colour) + "</se:SvgParameter></se:Fill></se:Mark><se:Size>" + number(size) +
         "</se:Size></se:Graphic></se:PointSymbolizer></se:Rule>";
}

// The names of a layer as the QML has them, in an SLD's pixels: the text of the field `field`
// with a white halo, route names along the line (following its bends, the parts of a route
// grouped), station names beside their dots (the text's left end 5 pixels right of the dot, as
// the default anchor places it); from 1:`namedFrom` in.
std::string sldLabelRule(NetworkLayer layer, std::string_view field, double namedFrom) {
  bool alongLine = layer != NetworkLayer::stations;
  std::string placement =
      alongLine ? "<se:LinePlacement><se:PerpendicularOffset>0</se:PerpendicularOffset>"
                  "</se:LinePlacement>"
                : "<se:PointPlacement><se:Displacement><se:DisplacementX>5</se:DisplacementX>"
                  "<se:DisplacementY>0</se:DisplacementY></se:Displacement></se:PointPlacement>";
  std::string rule =
      sldRuleStart(std::string(layerSchema(layer).name) + "_names",
                   trIn(messagesLanguage(), trLater("names")), "", namedFrom) +
      "<se:TextSymbolizer><se:Label><ogc:PropertyName>" + xmlEscaped(field) +
      "</ogc:PropertyName></se:Label><se:Font><se:SvgParameter name=\"font-family\">Sans "
      "Serif</se:SvgParameter><se:SvgParameter name=\"font-size\">" +
      number(alongLine ? 11 : 10) + "</se:SvgParameter></se:Font><se:LabelPlacement>" + placement +
      "</se:LabelPlacement><se:Halo><se:Radius>2</se:Radius><se:Fill><se:SvgParameter "
      "name=\"fill\">#ffffff</se:SvgParameter></se:Fill></se:Halo><se:Fill><se:SvgParameter "
      "name=\"fill\">" +
      std::string(alongLine ? "#333333" : "#111111") + "</se:SvgParameter></se:Fill>";
  if (alongLine) {
    rule +=
        "<se:VendorOption name=\"followLine\">true</se:VendorOption>"
        "<se:VendorOption name=\"maxAngleDelta\">25</se:VendorOption>"
        "<se:VendorOption name=\"group\">yes</se:VendorOption>";
  }
  return rule + "</se:TextSymbolizer></se:Rule>";
}

std::string sldDocument(std::string_view layerName, const std::string& rules) {
  std::string name = xmlEscaped(layerName);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<StyledLayerDescriptor version=\"1.1.0\" xmlns=\"http://www.opengis.net/sld\" "
         "xmlns:ogc=\"http://www.opengis.net/ogc\" xmlns:se=\"http://www.opengis.net/se\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"http://www.opengis.net/sld "
         "http://schemas.opengis.net/sld/1.1.0/StyledLayerDescriptor.xsd\">"
         "<NamedLayer><se:Name>" +
         name + "</se:Name><UserStyle><se:Name>" + name + "</se:Name><se:FeatureTypeStyle>" +
         rules + "</se:FeatureTypeStyle></UserStyle></NamedLayer></StyledLayerDescriptor>\n";
}

std::string sldRouteFilter(const RouteStyle& style) {
  if (style.routeClass == unnamedRouteClass()) {
    return "<ogc:Filter>" + sldInLedger(false) + "</ogc:Filter>";
  }
  // The other kinds as those of no named class, not an ElseFilter, which QGIS reads as a rule
  // for every feature.
  bool otherKinds = style.routeClass == otherKindsClass();
  std::vector<int> kinds;
  for (int kind = 0; kind <= 99; ++kind) {
    RouteFeature route;
    route.kind = kind;
    RouteClass routeClass = routeClassOf(route);
    if (otherKinds ? routeClass != otherKindsClass() : routeClass == style.routeClass) {
      kinds.push_back(kind);
    }
  }
  std::string anyKind;
  for (int kind : kinds) anyKind += sldEquals("kind", kind);
  if (kinds.size() > 1) anyKind = "<ogc:Or>" + anyKind + "</ogc:Or>";
  if (otherKinds) anyKind = "<ogc:Not>" + anyKind + "</ogc:Not>";
  return "<ogc:Filter><ogc:And>" + sldInLedger(true) + anyKind + "</ogc:And></ogc:Filter>";
}

// "#1a5fb4" as an OGR style colour ("#1a5fb4" too) with its opacity.
std::string penStyle(std::string_view colour, double widthPx) {
  return "PEN(c:" + std::string(colour) + "FF,w:" + number(widthPx) + "px)";
}

std::string symbolStyle(std::string_view colour, double scale) {
  return "SYMBOL(c:" + std::string(colour) + "FF,s:" + number(scale) +
         ",id:\"http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png\")";
}

// A class's name in the legend, in the messages' language: QGIS shows it as it stands. The
// class's value, which the styles match, stays English.
std::string shownLabel(const char* english) {
  return trIn(messagesLanguage(), english);
}

// The classes a layer is drawn by, each with its symbol (named by the running index
// `nextSymbol`); one class for the layers of one symbol.
std::vector<Category> qgisCategoriesOf(NetworkLayer layer, int& nextSymbol) {
  std::vector<Category> categories;
  auto add = [&](std::string_view value, std::string_view label, std::string symbol) {
    categories.push_back({std::string(value), std::string(label), std::move(symbol), nextSymbol});
    ++nextSymbol;
  };
  switch (layer) {
    case NetworkLayer::routes:
      for (const RouteStyle& style : routeStyles()) {
        add(style.cssClass, routeClassLabel(style, messagesLanguage()),
            qgisLineSymbol(nextSymbol, style.colour, style.dash, kRouteWidthMm));
      }
      break;
    case NetworkLayer::stations:
      add(kStationClass, shownLabel("station"),
          qgisMarkerSymbol(nextSymbol, kStationColour, kStationSizeMm));
      add(kUnnamedStationClass, shownLabel("unnamed station"),
          qgisMarkerSymbol(nextSymbol, kUnnamedStationColour, kUnnamedStationSizeMm));
      break;
    case NetworkLayer::lines:
      add("line", shownLabel(trLater("line")), qgisLineSymbol(nextSymbol, kLineColour, "", 0.4));
      break;
    case NetworkLayer::links:
      add("link", shownLabel(trLater("link")), qgisLineSymbol(nextSymbol, kLinkColour, "", 0.3));
      break;
  }
  return categories;
}

// The expression whose value picks a feature's class; empty for a layer of one symbol.
std::string qgisClassExpression(NetworkLayer layer) {
  switch (layer) {
    case NetworkLayer::routes:
      return routeClassExpression();
    case NetworkLayer::stations:
      return "CASE WHEN \"in_ledger\" THEN '" + std::string(kStationClass) + "' ELSE '" +
             std::string(kUnnamedStationClass) + "' END";
    case NetworkLayer::lines:
    case NetworkLayer::links:
      return {};
  }
  return {};
}

// A rule's scales: shown from `from` in (0: at every scale).
std::string qgisRuleScale(double from) {
  if (from <= 0) return {};
  return " scalemaxdenom=\"" + scaleNumber(from) + "\" scalemindenom=\"0\"";
}

}  // namespace

std::string routeClassExpression() {
  std::string expression = "CASE WHEN NOT \"in_ledger\" THEN '" +
                           std::string(styleOf(unnamedRouteClass()).cssClass) + "'";
  for (const RouteStyle& style : routeStyles()) {
    if (style.routeClass == unnamedRouteClass() || style.routeClass == otherKindsClass()) continue;
    std::vector<int> kinds = kindsOf(style.routeClass);
    if (kinds.empty()) continue;
    expression +=
        " WHEN \"kind\" IN (" + kindList(kinds) + ") THEN '" + std::string(style.cssClass) + "'";
  }
  expression += " ELSE '" + std::string(styleOf(otherKindsClass()).cssClass) + "' END";
  return expression;
}

std::string qgisLayerStyle(NetworkLayer layer) {
  int nextSymbol = 0;
  std::vector<Category> categories = qgisCategoriesOf(layer, nextSymbol);
  std::string expression = qgisClassExpression(layer);
  std::string renderer = expression.empty() ? qgisSingleRenderer(categories.front().symbol)
                                            : qgisCategorizedRenderer(expression, categories);
  return qgisLayerDocument(layer, renderer);
}

std::string qgisCombinedStyle(std::span<const NetworkLayer> layers, std::string_view layerField) {
  std::string rules;
  std::string symbols;
  std::string labelRules;
  int nextSymbol = 0;
  int nextRule = 0;
  for (NetworkLayer layer : layers) {
    std::string ofLayer =
        "\"" + std::string(layerField) + "\" = '" + std::string(layerSchema(layer).name) + "'";
    std::string expression = qgisClassExpression(layer);
    LayerScales scales = scalesOf(layer);
    for (const Category& category : qgisCategoriesOf(layer, nextSymbol)) {
      std::string filter = ofLayer;
      if (!expression.empty()) filter += " AND (" + expression + ") = '" + category.value + "'";
      rules += "<rule key=\"" + std::to_string(nextRule++) + "\" symbol=\"" +
               std::to_string(category.symbolIndex) + "\" label=\"" + xmlEscaped(category.label) +
               "\" filter=\"" + xmlEscaped(filter) + "\"" + qgisRuleScale(scales.shownFrom) + "/>";
      symbols += category.symbol;
    }
    if (scales.nameField.empty()) continue;
    labelRules += "<rule key=\"" + std::to_string(nextRule++) + "\" description=\"" +
                  std::string(layerSchema(layer).name) + "\" filter=\"" + xmlEscaped(ofLayer) +
                  "\"" + qgisRuleScale(scales.namedFrom > 0 ? scales.namedFrom : scales.shownFrom) +
                  ">" + qgisLabelSettings(layer, scales.nameField, 0) + "</rule>";
  }
  std::string renderer =
      "<renderer-v2 type=\"RuleRenderer\" forceraster=\"0\" symbollevels=\"0\" "
      "enableorderby=\"0\"><rules key=\"root\">" +
      rules + "</rules><symbols>" + symbols + "</symbols></renderer-v2>";
  std::string labeling;
  if (!labelRules.empty()) {
    labeling =
        "<labeling type=\"rule-based\"><rules key=\"labels\">" + labelRules + "</rules></labeling>";
  }
  return qgisDocument(renderer, labeling, 0);
}

std::string sldLayerStyle(NetworkLayer layer, std::string_view layerName) {
  LayerScales scales = scalesOf(layer);
  std::string rules;
  switch (layer) {
    case NetworkLayer::routes:
      for (const RouteStyle& style : routeStyles()) {
        rules += sldLineRule(style.cssClass, routeClassLabel(style, messagesLanguage()),
                             sldRouteFilter(style), scales.shownFrom, style.colour, style.dash,
                             kRouteWidthPx);
      }
      break;
    case NetworkLayer::stations:
      rules += sldPointRule(kStationClass, shownLabel("station"),
                            "<ogc:Filter>" + sldInLedger(true) + "</ogc:Filter>", scales.shownFrom,
                            kStationColour, 6);
      rules += sldPointRule(kUnnamedStationClass, shownLabel("unnamed station"),
                            "<ogc:Filter>" + sldInLedger(false) + "</ogc:Filter>", scales.shownFrom,
                            kUnnamedStationColour, 10);
      break;
    case NetworkLayer::lines:
      rules += sldLineRule("line", shownLabel("line"), "", scales.shownFrom, kLineColour, "", 1.3);
      break;
    case NetworkLayer::links:
      rules += sldLineRule("link", shownLabel("link"), "", scales.shownFrom, kLinkColour, "", 1);
      break;
  }
  if (!scales.nameField.empty()) {
    rules += sldLabelRule(layer, scales.nameField,
                          scales.namedFrom > 0 ? scales.namedFrom : scales.shownFrom);
  }
  return sldDocument(layerName, rules);
}

std::vector<std::pair<std::string, std::string>> sharedFeatureStyles() {
  std::vector<std::pair<std::string, std::string>> styles;
  for (const RouteStyle& style : routeStyles()) {
    styles.emplace_back(std::string(style.cssClass),
                        penStyle(style.colour, style.dash.empty() ? 3 : 4));
  }
  styles.emplace_back(std::string(kStationClass), symbolStyle(kStationColour, 0.6));
  styles.emplace_back(std::string(kUnnamedStationClass), symbolStyle(kUnnamedStationColour, 1));
  styles.emplace_back(std::string(lineStyleName()), penStyle(kLineColour, 2));
  styles.emplace_back(std::string(linkStyleName()), penStyle(kLinkColour, 1));
  return styles;
}

std::string routeStyleName(const RouteFeature& route) {
  return std::string(styleOf(routeClassOf(route)).cssClass);
}

std::string stationStyleName(const StationFeature& station) {
  return std::string(station.inLedger ? kStationClass : kUnnamedStationClass);
}

std::string_view lineStyleName() {
  return "line";
}

std::string_view linkStyleName() {
  return "link";
}

}  // namespace railconv
