/*
 * Turns numbers, text and positions into SVG source at the end of a shared string. Pixel positions
 * go through whole tenths to keep the file short, while other numbers keep their full precision.
 */
#include "map/svg_canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "map/path_data.h"
#include "map/xml_text.h"

namespace railconv {
namespace {

// Outlying positions stand this far inside the picture's edge when they lie beyond it.
constexpr double kOutlierInset = 14;

}  // namespace

void appendNumber(double value, std::string& out) {
  // Without a precision, to_chars writes the shortest digits that read back as the same double,
  // with a point in every locale; 32 characters are enough for that.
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

void SvgCanvas::writeText(double x, double y, std::string_view anchor, const std::string& text,
                          std::string_view extra) const {
  out += "<text x=\"";
  appendPixels(x, out);
  out += "\" y=\"";
  appendPixels(y, out);
  out += "\"";
  if (anchor != "start") {
    out += " text-anchor=\"";
    out += anchor;
    out += "\"";
  }
  // Written unescaped, so it must be finished attribute source that starts with its own space.
  out += extra;
  out += ">";
  appendXmlText(text, out);
  out += "</text>";
}

MapPoint SvgCanvas::insidePicture(MapPoint at) const {
  // Each axis is clamped by itself: in a picture 1000 wide, x = 5000 becomes 986. Both sides must
  // be at least 28, or clamp's bounds would cross.
  return {std::clamp(at.x, kOutlierInset, width - kOutlierInset),
          std::clamp(at.y, kOutlierInset, height - kOutlierInset)};
}

}  // namespace railconv
