// The styles that travel with an export: well-formed documents that take every colour and
// legend label from the map's one palette.
#include "gis/layer_styles.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "features/route_style.h"
#include "tests/gis/tool_run.h"

namespace railconv::gis_test {
namespace {

// "#1a5fb4" as QGIS writes a colour: "26,95,180,255".
std::string qgisColour(std::string_view css) {
  unsigned r = 0, g = 0, b = 0;
  // Each %2x takes two hex digits, so "1a", "5f" and "b4" become 26, 95 and 180. The copy into a
  // std::string gives sscanf the terminating zero that a string_view does not promise.
  std::sscanf(std::string(css).c_str(), "#%2x%2x%2x", &r, &g, &b);
  return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ",255";
}

// Python reads the document from standard input and exits non-zero when the parser throws, so
// status 0 means that it parsed. This judges XML syntax only, not whether the elements mean
// anything to a QML or SLD reader.
bool wellFormedXml(const std::string& document) {
  ToolResult parsed =
      runTool({"python3", "-c",
               "import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.read())"},
              document);
  return parsed.status == 0;
}

TEST(LayerStyles, EveryLayerHasWellFormedQmlAndSld) {
  for (NetworkLayer layer : allNetworkLayers()) {
    std::string name(layerSchema(layer).name);
    EXPECT_TRUE(wellFormedXml(qgisLayerStyle(layer))) << name << "\n" << qgisLayerStyle(layer);
    EXPECT_TRUE(wellFormedXml(sldLayerStyle(layer, name))) << name;
  }
}

TEST(LayerStyles, RoutesAndStationsTakeThePalette) {
  std::string qml = qgisLayerStyle(NetworkLayer::routes);
  std::string sld = sldLayerStyle(NetworkLayer::routes, "routes");
  for (const RouteStyle& style : routeStyles()) {
    // The quotes on both sides make the colour the attribute's whole value, not a piece of a
    // longer one.
    EXPECT_NE(qml.find("value=\"" + qgisColour(style.colour) + "\""), std::string::npos)
        << style.cssClass;
    EXPECT_NE(qml.find("label=\"" + std::string(style.label) + "\""), std::string::npos)
        << style.cssClass;
    // SLD carries the palette's CSS colour unconverted, as the whole text of an element.
    EXPECT_NE(sld.find(">" + std::string(style.colour) + "<"), std::string::npos) << style.cssClass;
    // An empty dash means a solid line. The search covers the whole document, so it does not tie
    // the dash to this style's own symbol.
    if (!style.dash.empty()) {
      EXPECT_NE(qml.find("\"customdash\""), std::string::npos) << "the unnamed routes dashed";
    }
  }
  std::string stations = qgisLayerStyle(NetworkLayer::stations);
  EXPECT_NE(stations.find(qgisColour(kStationColour)), std::string::npos);
  EXPECT_NE(stations.find(qgisColour(kUnnamedStationColour)), std::string::npos);
  // Every class has a shared KML style, and each route takes its class's.
  std::vector<std::pair<std::string, std::string>> shared = sharedFeatureStyles();
  for (const RouteStyle& style : routeStyles()) {
    auto found = std::find_if(shared.begin(), shared.end(), [&style](const auto& named) {
      return named.first == style.cssClass;
    });
    // This must stop the test, as the next line dereferences the iterator.
    ASSERT_NE(found, shared.end()) << style.cssClass;
    EXPECT_NE(found->second.find(std::string(style.colour)), std::string::npos) << found->second;
  }
  RouteFeature unnamed;
  // A kind is set, yet the route outside the ledger must still get the unnamed class's style.
  unnamed.kind = 5;
  unnamed.inLedger = false;
  EXPECT_EQ(routeStyleName(unnamed), styleOf(RouteClass::unnamed).cssClass);
}

}  // namespace
}  // namespace railconv::gis_test
