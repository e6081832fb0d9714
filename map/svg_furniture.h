// The SVG map's furniture, everything around the network: its style sheets, the graticule
// and its degree labels, the heading with the counts, the legend, the scale bar and the north
// arrow, in the map's language.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "features/route_style.h"
#include "map/svg_canvas.h"
#include "messages/messages.h"

namespace railconv {

// The rules of the whole picture, and those of the station dots and names (the page rewrites
// the latter as it zooms).
std::string svgStyleSheet();
std::string svgDotStyle(double kilometresPerPixel);

// The graticule's lines, drawn under the network; their labels are written over it.
class SvgGraticule {
 public:
  void writeLines(const SvgCanvas& canvas);
  void writeLabels(const SvgCanvas& canvas, Language language) const;

 private:
  struct GridLine {
    double degrees;
    double pixels;
  };
  double step_ = 1;
  std::vector<GridLine> lonLines_;
  std::vector<GridLine> latLines_;
};

void writeSvgHeading(const SvgCanvas& canvas, const std::string& title, const std::string& counts);

// The route classes drawn, the two kinds of station and, when any is marked, the outlying
// position.
void writeSvgLegend(const SvgCanvas& canvas, const std::set<RouteClass>& classesDrawn,
                    bool outliersMarked, Language language);

void writeSvgScaleBar(const SvgCanvas& canvas);
void writeSvgNorthArrow(const SvgCanvas& canvas, Language language);

}  // namespace railconv
