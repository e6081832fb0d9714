#include "features/route_style.h"

#include <array>

namespace railconv {
namespace {

constexpr std::array<RouteStyle, 7> kStyles = {{
    {RouteClass::jr, "jr", "#1a5fb4", "JR (kinds 1, 2)", ""},
    {RouteClass::kind3, "k3", "#26a269", "kind 3", ""},
    {RouteClass::kind4, "k4", "#e66100", "kind 4", ""},
    {RouteClass::kind5, "k5", "#813d9c", "kind 5", ""},
    {RouteClass::kind6, "k6", "#1c9aa6", "kind 6", ""},
    {RouteClass::otherKind, "ko", "#865e3c", "other kinds", ""},
    {RouteClass::unnamed, "un", "#e01b8a", "unnamed route", "5 3"},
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

std::span<const RouteStyle> routeStyles() {
  return kStyles;
}

}  // namespace railconv
