// How a route is drawn, on the maps and in the styles that travel with the GIS exports: its
// class by kind (kinds 1 and 2 are JR), with the unnamed routes that the conversion appends in
// a class of their own whatever their kind.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "features/network_features.h"
#include "messages/messages.h"

namespace railconv {

enum class RouteClass { jr, kind3, kind4, kind5, kind6, otherKind, unnamed };

struct RouteStyle {
  RouteClass routeClass;
  std::string_view cssClass;  // the class name on the route's path
  std::string_view colour;    // CSS colour of its line
  const char* label;          // what the legend says, in English (routeClassLabel)
  std::string_view dash;      // dash lengths in line widths, as SVG's dasharray; empty: solid
};

RouteClass routeClassOf(const RouteFeature& route);
const RouteStyle& styleOf(RouteClass routeClass);

// What the legend says of a class, in `language`. Only kinds 1 and 2 have a name in the data
// (JR, whose route names get the "ＪＲ" prefix); the others are named by their number.
std::string routeClassLabel(const RouteStyle& style, Language language);

// Every class in legend order.
std::span<const RouteStyle> routeStyles();

// Stations: dark dots; unnamed stations (the ones the conversion adds for codes the ledger
// lacks) as larger vermilion dots, the colour of the unnamed routes, so that they stand out.
constexpr std::string_view kStationColour = "#222222";
// The light ground of the maps, which every line colour stands out from by 3:1 at least.
constexpr std::string_view kMapBackground = "#f6f8f4";
constexpr std::string_view kUnnamedStationColour = "#d55e00";

}  // namespace railconv
