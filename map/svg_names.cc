#include "map/svg_names.h"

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

std::string namesData(const std::vector<int32_t>& routeCodes,
                      const std::vector<int32_t>& stationCodes,
                      const std::vector<std::optional<RunMiddle>>& routeMiddles) {
  std::string data = "{\"r\":[";
  for (size_t i = 0; i < routeCodes.size(); ++i) {
    if (i > 0) data += ",";
    appendInteger(routeCodes[i], data);
    TenthPoint at = routeMiddles[i] ? tenthPointOf(routeMiddles[i]->at) : TenthPoint{};
    data += ",";
    appendInteger(at.x, data);
    data += ",";
    appendInteger(at.y, data);
  }
  data += "],\"s\":[";
  for (size_t i = 0; i < stationCodes.size(); ++i) {
    if (i > 0) data += ",";
    appendInteger(stationCodes[i], data);
  }
  data += "]}";
  return data;
}

// [check,x,y,rows,text], the mark in tenths of a pixel (null for a finding without a place).
void appendProblem(const SvgCanvas& canvas, const NetworkFeatures& features,
                   const MapProblem& problem, std::string& data) {
  data += "[";
  appendInteger(problem.check, data);
  std::optional<LonLat> at = problemPosition(features, problem.anchor);
  if (at) {
    TenthPoint mark = tenthPointOf(canvas.insidePicture(canvas.projection.toMap(*at)));
    data += ",";
    appendInteger(mark.x, data);
    data += ",";
    appendInteger(mark.y, data);
  } else {
    data += ",null,null";
  }
  data += ",";
  appendJsonText(problem.rows, data);
  data += ",";
  appendJsonText(problem.text, data);
  data += "]";
}

}  // namespace

std::string writeSvgNames(const SvgCanvas& canvas, const NetworkFeatures& features,
                          const std::vector<std::optional<RunMiddle>>& routeMiddles) {
  PlacedNames placed = placeNames(features, canvas.projection, routeMiddles);
  canvas.out += "<g id=\"names\" class=\"sl\">";
  for (const PlacedName& name : placed.names) {
    if (!name.placement || name.placement->level > 0) continue;
    canvas.writeText(name.anchor.x, name.anchor.y, "start",
                     name.isRoute ? placed.routeNames[name.index] : placed.stationNames[name.index],
                     sideAttributes(name.placement->side));
  }
  canvas.out += "</g>";
  return namesData(placed.routeCodes, placed.stationCodes, routeMiddles);
}

std::string svgProblemsData(const SvgCanvas& canvas, const NetworkFeatures& features,
                            const MapProblems& problems) {
  if (problems.checks.empty()) return "";
  std::string data = "{\"checks\":[";
  for (size_t i = 0; i < problems.checks.size(); ++i) {
    if (i > 0) data += ",";
    data += "[";
    appendJsonText(problems.checks[i].title, data);
    data += ",";
    appendInteger(problems.checks[i].count, data);
    data += "]";
  }
  data += "],\"items\":[";
  for (size_t i = 0; i < problems.items.size(); ++i) {
    if (i > 0) data += ",";
    appendProblem(canvas, features, problems.items[i], data);
  }
  data += "]}";
  return data;
}

}  // namespace railconv
