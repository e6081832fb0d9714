#include "app/export_formats.h"

namespace railconv {

std::vector<ProjectFormat> exportProjectFormats() {
  // One entry a format, for example:
  //   {"SVG", "network map as SVG (railconv)", {".svg"}, false, false, makeSvgMapWriter},
  return {};
}

}  // namespace railconv
