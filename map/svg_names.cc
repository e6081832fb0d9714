#include "map/svg_names.h"

#include <cmath>
#include <string>
#include <string_view>

#include "map/map_labels.h"
#include "map/path_data.h"
#include "map/svg_map.h"
#include "map/xml_text.h"

namespace railconv {
namespace {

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

// A route's name turned along its line at its middle, as the names were placed.
void appendTurn(double angle, MapPoint at, std::string& attributes) {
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

}  // namespace

void writeSvgNames(const SvgCanvas& canvas, const NetworkFeatures& features,
                   const std::vector<std::optional<RunMiddle>>& routeMiddles) {
  PlacedNames placed = placeNames(features, canvas.projection, routeMiddles);
  canvas.out += "<g id=\"names\" class=\"sl\">";
  for (const PlacedName& name : placed.names) {
    if (!name.placement || name.placement->level > 0) continue;
    std::string attributes(sideAttributes(name.placement->side));
    if (name.isRoute) appendTurn(routeMiddles[name.index]->angle, name.anchor, attributes);
    canvas.writeText(name.anchor.x, name.anchor.y, "start",
                     name.isRoute ? placed.routeNames[name.index] : placed.stationNames[name.index],
                     attributes);
  }
  canvas.out += "</g>";
}

}  // namespace railconv
