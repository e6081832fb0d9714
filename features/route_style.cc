#include "features/route_style.h"

#include <array>
#include <string>

namespace railconv {
namespace {

// Okabe and Ito's palette for colour-blind readers ("Color Universal Design", 2008), one
// colour a class, its orange, reddish purple and sky blue darkened to the same hues so that a
// thin line of every class stands out 3:1 from the map's light ground; its yellow is left out
// (it does not), so the two classes past the colours are told apart by their dashes as well.
constexpr std::array<RouteStyle, 7> kStyles = {{
    {RouteClass::jr, "jr", "#0072b2", trLater("JR (kinds 1, 2)"), ""},
    {RouteClass::kind3, "k3", "#009e73", trLater("kind 3"), ""},
    {RouteClass::kind4, "k4", "#b06f00", trLater("kind 4"), ""},
    {RouteClass::kind5, "k5", "#c0659a", trLater("kind 5"), ""},
    {RouteClass::kind6, "k6", "#2a8fc8", trLater("kind 6"), ""},
    {RouteClass::otherKind, "ko", "#000000", trLater("other kinds"), "1 2"},
    {RouteClass::unnamed, "un", "#d55e00", trLater("unnamed route"), "5 3"},
}};

}  // namespace

RouteClass routeClassOf(const RouteFeature& route) {
  if (!route.inLedger) return RouteClass::unnamed;
  switch (route.kind) {
    case 1:
    case 2:
      return RouteClass::jr;
    case 3:
      return RouteClass::kind3;
    case 4:
      return RouteClass::kind4;
    case 5:
      return RouteClass::kind5;
    case 6:
      return RouteClass::kind6;
    default:
      return RouteClass::otherKind;
  }
}

const RouteStyle& styleOf(RouteClass routeClass) {
  return kStyles[static_cast<size_t>(routeClass)];
}

std::string routeClassLabel(const RouteStyle& style, Language language) {
  return trIn(language, style.label);
}

std::span<const RouteStyle> routeStyles() {
  return kStyles;
}

}  // namespace railconv
