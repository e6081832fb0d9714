#include "map/map_furniture.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace railconv {
namespace {

// The first round value of 1-2-5 times a power of ten that is at least `value`.
double roundUp125(double value) {
  double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= value * (1 - 1e-9)) return factor * power;
  }
  return 10 * power;
}

// The last round value of 1-2-5 times a power of ten that is at most `value`.
double roundDown125(double value) {
  double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double factor : {5.0, 2.0, 1.0}) {
    if (factor * power <= value * (1 + 1e-9)) return factor * power;
  }
  return power;
}

int decimalsFor(double step) {
  int decimals = 0;
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  return decimals;
}

// Fixed notation with the C conventions whatever the process locale.
std::string formatted(double value, int decimals) {
  std::array<char, 48> text;
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, decimals);
  if (error != std::errc()) return "?";
  return std::string(text.data(), end);
}

}  // namespace

double graticuleStep(double spanDegrees, int maxLines) {
  if (!(spanDegrees > 0) || maxLines < 1) return 1;
  return roundUp125(spanDegrees / maxLines);
}

// The page's script names the hemispheres by the same texts.
std::string degreeLabel(double degrees, double step, GraticuleAxis axis, Language language) {
  double magnitude = std::fabs(degrees);
  int decimals = decimalsFor(step);
  std::string text = formatted(magnitude, decimals);
  if (text.find_first_not_of("0.") == std::string::npos) return text + "\xC2\xB0";  // °
  const char* pattern = axis == GraticuleAxis::latitude ? (degrees < 0 ? "{d}S" : "{d}N")
                                                        : (degrees < 0 ? "{d}W" : "{d}E");
  std::string label = trIn(language, pattern);
  size_t at = label.find("{d}");
  if (at != std::string::npos) label.replace(at, 3, text + "\xC2\xB0");  // °
  return label;
}

double scaleBarKilometres(double kilometresPerPixel, double maxPixels) {
  return roundDown125(kilometresPerPixel * maxPixels);
}

std::string distanceLabel(double kilometres) {
  if (kilometres < 1) return formatted(kilometres * 1000, 0) + " m";
  return formatted(kilometres, decimalsFor(kilometres)) + " km";
}

}  // namespace railconv
