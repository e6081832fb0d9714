// The picture being written: its text, its size and its projection, with the small writers
// that every part of the SVG map shares (numbers, pixels, a text element).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "map/map_projection.h"

namespace railconv {

struct SvgCanvas {
  std::string& out;
  int width;
  int height;
  const MapProjection& projection;

  // A text element at (x, y) with its anchor ("start" is SVG's own and not written) and any
  // further attributes; the text is escaped.
  void writeText(double x, double y, std::string_view anchor, const std::string& text,
                 std::string_view extra = {}) const;

  // A point beyond the picture moved to its edge, in its direction.
  MapPoint insidePicture(MapPoint at) const;
};

void appendNumber(double value, std::string& out);
void appendInteger(int64_t value, std::string& out);
// Pixels to a tenth.
void appendPixels(double value, std::string& out);

}  // namespace railconv
