#include "map/html_map.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "features/japan_area.h"
#include "features/route_style.h"
#include "map/map_names.h"
#include "map/map_outliers.h"
#include "map/map_page_assets.h"
#include "map/map_projection.h"
#include "map/page_geometry.h"
#include "map/page_texts.h"
#include "map/svg_map.h"
#include "map/xml_text.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

// The same room around the network as the picture's, so that both fit it alike.
constexpr double kMargin = 48;

// Lines are simplified by a quarter of a pixel at the closest zoom: with positions within half
// a unit, every drawn line stays within a pixel of the data there, and closer at every
// farther zoom.
constexpr double kClosestTolerancePixels = 0.25;

// Nothing may be fetched: no script, style, image, font or connection from anywhere, and only
// the page's own inline script and style run.
constexpr std::string_view kContentPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "img-src data:; base-uri 'none'; form-action 'none'";

// Twelve significant digits, far finer than the page can show: the last bits of a double
// differ between C libraries (glibc's and Windows' sines and logarithms), and the page is to be
// the same bytes from both builds.
void appendNumber(double value, std::string& out) {
  char digits[32];
  auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 12);
  if (error == std::errc()) out.append(digits, end);
}

void appendInteger(int64_t value, std::string& out) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  if (error == std::errc()) out.append(digits, end);
}

// A number as a JSON string: codes are 64-bit, JavaScript numbers exact only to 53 bits.
void appendCodeText(int64_t value, std::string& out) {
  out += '"';
  appendInteger(value, out);
  out += '"';
}

// A route's lines on the page: its plausible parts as runs in units, simplified, a run going
// on where the part before it ended.
std::vector<std::vector<UnitPoint>> pageRuns(const NetworkFeatures& features,
                                             const RouteFeature& route,
                                             const MapProjection& projection, int64_t units,
                                             double tolerance) {
  std::vector<std::vector<UnitPoint>> runs;
  for (const Polyline& part : plausibleParts(features, route.parts)) {
    std::vector<UnitPoint> points;
    points.reserve(part.size());
    for (LonLat position : part) points.push_back(unitPointOf(projection.toMap(position), units));
    if (points.size() < 2) continue;
    if (!runs.empty() && runs.back().back() == points.front()) {
      runs.back().insert(runs.back().end(), points.begin() + 1, points.end());
    } else {
      runs.push_back(std::move(points));
    }
  }
  for (std::vector<UnitPoint>& run : runs) run = simplifiedRun(run, tolerance);
  return runs;
}

class PageWriter {
 public:
  PageWriter(const NetworkFeatures& features, const MapOptions& options)
      : features_(features),
        options_(options),
        projection_(boundsOf(features).value_or(kJapanBounds), options.size, kMargin),
        maxZoom_(pageMaxZoom(projection_)),
        units_(pageUnitsPerPixel(maxZoom_)),
        outliers_(outliersOf(features)) {}

  std::string render() {
    writeGeometry();
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    out += kContentPolicy;
    out +=
        "\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>";
    appendXmlText(title(), out);
    out += "</title><style>";
    out += mapPageStyle();
    out += "</style></head><body><div id=\"map\"></div>";
    appendHeading(out);
    appendLegend(out);
    appendControls(out);
    // The data and the lines, compressed, in base64: nothing in it can close the block.
    std::string data;
    appendData(data);
    std::string payload;
    for (const std::string* part : {&data, &counts_, &xs_}) {
      appendUnsignedVarint(part->size(), payload);
    }
    payload += data;
    payload += counts_;
    payload += xs_;
    payload += ys_;
    out += "<script type=\"application/octet-stream\" id=\"mapData\">";
    appendBase64(compressed(payload), out);
    out += "</script><script>";
    out += mapPageScript();
    out += "</script></body></html>\n";
    return out;
  }

 private:
  std::string title() const {
    return options_.title.empty()
               ? std::string(pageText(PageText::fallbackTitle, options_.language))
               : options_.title;
  }

  // Three streams of varints: the counts (route after route its run count, then each run's
  // point count), and the points' x and y as steps from the point before, every route's and
  // then every station's dot. Steps of one axis together compress far better.
  void writeGeometry() {
    double tolerance = kClosestTolerancePixels * static_cast<double>(units_) / maxZoom_;
    UnitPoint last;
    auto step = [&](UnitPoint p) {
      appendVarint(p.x - last.x, xs_);
      appendVarint(p.y - last.y, ys_);
      last = p;
    };
    routeMiddles_.reserve(features_.routes.size());
    for (const RouteFeature& route : features_.routes) {
      std::vector<std::vector<UnitPoint>> runs =
          pageRuns(features_, route, projection_, units_, tolerance);
      appendUnsignedVarint(runs.size(), counts_);
      std::optional<RunMiddle> middle;
      int32_t labelRun = -1;
      for (size_t r = 0; r < runs.size(); ++r) {
        appendUnsignedVarint(runs[r].size(), counts_);
        std::vector<MapPoint> pixels;
        for (UnitPoint p : runs[r]) {
          step(p);
          pixels.push_back(pixelOf(p));
        }
        RunMiddle here = middleOf(pixels);
        if (!middle || middle->extent < here.extent) {
          middle = here;
          labelRun = static_cast<int32_t>(r);
        }
      }
      routeMiddles_.push_back(middle);
      labelRuns_.push_back(labelRun);
    }
    for (const StationFeature& station : features_.stations) {
      step(unitPointOf(insideExtent(projection_.toMap(station.position)), units_));
    }
  }

  MapPoint pixelOf(UnitPoint p) const {
    double scale = static_cast<double>(units_);
    return {static_cast<double>(p.x) / scale, static_cast<double>(p.y) / scale};
  }

  // A point far beyond the map moved to the edge of its extent, in its direction: outliers
  // are marked there, and a dot a world away would only spoil the page's arithmetic.
  MapPoint insideExtent(MapPoint at) const {
    double inset = 14;
    return {std::clamp(at.x, inset, options_.size.width - inset),
            std::clamp(at.y, inset, options_.size.height - inset)};
  }

  void appendHeading(std::string& out) const {
    out += "<header id=\"heading\"><h1>";
    appendXmlText(title(), out);
    out += "</h1><p id=\"counts\">";
    appendXmlText(mapCountsLine(features_, options_, outliers_.size()), out);
    out += "</p></header>";
  }

  void appendLegend(std::string& out) const {
    std::set<RouteClass> drawn;
    for (const RouteFeature& route : features_.routes) drawn.insert(routeClassOf(route));
    out += "<aside id=\"legend\"><ul>";
    for (const RouteStyle& style : routeStyles()) {
      if (drawn.count(style.routeClass) == 0) continue;
      out += "<li><svg width=\"26\" height=\"10\"><path d=\"M1 5h24\" stroke=\"";
      out += style.colour;
      out += "\" stroke-width=\"2.5\"";
      if (!style.dash.empty()) {
        out += " stroke-dasharray=\"";
        out += style.dash == "1 2" ? "2.5 5" : "12.5 7.5";
        out += "\"";
      }
      out += "/></svg>";
      appendXmlText(routeClassLabel(style, options_.language), out);
      out += "</li>";
    }
    auto dot = [&](std::string_view colour, std::string_view radius, PageText label) {
      out += "<li><svg width=\"26\" height=\"10\"><circle cx=\"13\" cy=\"5\" r=\"";
      out += radius;
      out += "\" fill=\"";
      out += colour;
      out += "\"/></svg>";
      appendXmlText(pageText(label, options_.language), out);
      out += "</li>";
    };
    dot(kStationColour, "2.5", PageText::legendStation);
    dot(kUnnamedStationColour, "4", PageText::legendUnnamedStation);
    if (!outliers_.empty()) {
      out +=
          "<li><svg width=\"26\" height=\"14\"><circle cx=\"13\" cy=\"7\" r=\"6\" fill=\"#000\"/>"
          "<circle cx=\"13\" cy=\"7\" r=\"3.5\" fill=\"#fff\"/><circle cx=\"13\" cy=\"7\" "
          "r=\"2\" fill=\"#d55e00\"/></svg>";
      appendXmlText(pageText(PageText::legendOutlier, options_.language), out);
      out += "</li>";
    }
    out += "</ul></aside>";
  }

  void appendControls(std::string& out) const {
    out += "<div id=\"bar\"><input id=\"search\" type=\"search\" placeholder=\"";
    appendXmlText(pageText(PageText::searchPlaceholder, options_.language), out);
    out += "\" autocomplete=\"off\" spellcheck=\"false\" aria-label=\"";
    appendXmlText(pageText(PageText::searchLabel, options_.language), out);
    out += "\"><button id=\"zoomIn\" type=\"button\" title=\"";
    appendXmlText(pageText(PageText::zoomIn, options_.language), out);
    out += "\">+</button><button id=\"zoomOut\" type=\"button\" title=\"";
    appendXmlText(pageText(PageText::zoomOut, options_.language), out);
    out += "\">\xE2\x88\x92</button><button id=\"reset\" type=\"button\" title=\"";  // −
    appendXmlText(pageText(PageText::wholeNetwork, options_.language), out);
    out += "\">\xE2\x8C\x82</button>";  // ⌂
    if (!options_.problems.checks.empty()) {
      int64_t total = 0;
      for (const MapProblemCheck& check : options_.problems.checks) total += check.count;
      out += "<label id=\"problemsToggle\" title=\"";
      appendXmlText(pageText(PageText::problemsTitle, options_.language), out);
      out += "\"><input id=\"showProblems\" type=\"checkbox\"> ";
      appendXmlText(pageText(PageText::problems, options_.language), out);
      out += " (" + std::to_string(total) + ")</label>";
    }
    out +=
        "<div id=\"found\" hidden></div><ul id=\"matches\" hidden></ul></div>"
        "<div id=\"card\" hidden><button id=\"cardClose\" type=\"button\" title=\"";
    appendXmlText(pageText(PageText::close, options_.language), out);
    out += "\">\xC3\x97</button><dl id=\"cardFields\"></dl></div>";  // ×
  }

  void appendData(std::string& out) {
    PlacedNames names = placeNames(features_, projection_, routeMiddles_);
    out += "{\"map\":{\"w\":";
    appendInteger(options_.size.width, out);
    out += ",\"h\":";
    appendInteger(options_.size.height, out);
    out += ",\"lon0\":";
    appendNumber(projection_.origin().lon, out);
    out += ",\"lat0\":";
    appendNumber(projection_.origin().lat, out);
    out += ",\"ppd\":";
    appendNumber(projection_.pixelsPerDegree(), out);
    out += ",\"east\":";
    appendNumber(projection_.eastScale(), out);
    out += ",\"units\":";
    appendInteger(units_, out);
    out += ",\"maxZoom\":";
    appendNumber(maxZoom_, out);
    out += "},\"texts\":";
    appendPageTexts(out, options_.language);
    out += ",\"classes\":[";
    for (size_t i = 0; i < routeStyles().size(); ++i) {
      const RouteStyle& style = routeStyles()[i];
      if (i > 0) out += ",";
      out += "[\"";
      out += style.colour;
      out += "\",\"";
      out += style.dash;
      out += "\"]";
    }
    out += "],\"station\":[\"";
    out += kStationColour;
    out += "\",\"";
    out += kUnnamedStationColour;
    out += "\"],\"routes\":[";
    appendRoutes(names, out);
    out += "],\"branches\":[";
    appendBranches(out);
    out += "],\"stations\":[";
    appendStations(names, out);
    out += "],\"outliers\":[";
    appendOutliers(out);
    out += "],\"problems\":";
    appendProblems(out);
    out += "}";
  }

  size_t classIndex(RouteClass routeClass) const {
    for (size_t i = 0; i < routeStyles().size(); ++i) {
      if (routeStyles()[i].routeClass == routeClass) return i;
    }
    return 0;
  }

  // [code, kind, class, name, track file, placement of its name, the run its name follows]
  void appendRoutes(const PlacedNames& names, std::string& out) {
    for (size_t i = 0; i < features_.routes.size(); ++i) {
      const RouteFeature& route = features_.routes[i];
      if (i > 0) out += ",";
      out += "[";
      appendCodeText(route.code, out);
      out += ",";
      appendInteger(route.kind, out);
      out += ",";
      appendInteger(static_cast<int64_t>(classIndex(routeClassOf(route))), out);
      out += ",";
      appendJsonText(names.routeNames[i], out);
      out += ",";
      appendJsonText(fileNames_.utf8Of(route.trackFile), out);
      out += ",";
      appendInteger(names.routeCodes[i], out);
      out += ",";
      appendInteger(labelRuns_[i], out);
      out += "]";
    }
  }

  // Branches whose lines went into another route's track file: [code, kind, name, the index
  // of the route that holds them, their box on the map (left, top, right, bottom) or null].
  void appendBranches(std::string& out) {
    std::map<int64_t, size_t> routeOfCode;
    for (size_t i = 0; i < features_.routes.size(); ++i) {
      routeOfCode.emplace(features_.routes[i].code, i);
    }
    struct Branch {
      int32_t kind = 0;
      std::string name;
      size_t route = 0;
      std::optional<std::array<double, 4>> box;
    };
    std::map<int64_t, Branch> branches;
    std::vector<int64_t> order;
    for (const LineFeature& line : features_.lines) {
      if (line.routeCode == line.fileRouteCode) continue;
      auto holder = routeOfCode.find(line.fileRouteCode);
      if (holder == routeOfCode.end()) continue;
      auto [entry, fresh] = branches.try_emplace(line.routeCode);
      if (fresh) {
        entry->second = {line.routeKind, line.routeName, holder->second, std::nullopt};
        order.push_back(line.routeCode);
      }
      for (PointRange part : line.parts) {
        for (LonLat position : features_.positions(part)) {
          if (!isPlausiblePosition(position)) continue;
          MapPoint p = projection_.toMap(position);
          auto& box = entry->second.box;
          if (!box) box = std::array<double, 4>{p.x, p.y, p.x, p.y};
          (*box)[0] = std::min((*box)[0], p.x);
          (*box)[1] = std::min((*box)[1], p.y);
          (*box)[2] = std::max((*box)[2], p.x);
          (*box)[3] = std::max((*box)[3], p.y);
        }
      }
    }
    bool first = true;
    for (int64_t code : order) {
      const Branch& branch = branches[code];
      if (!first) out += ",";
      first = false;
      out += "[";
      appendCodeText(code, out);
      out += ",";
      appendInteger(branch.kind, out);
      out += ",";
      appendJsonText(text_.utf8Of(branch.name), out);
      out += ",";
      appendInteger(static_cast<int64_t>(branch.route), out);
      if (branch.box) {
        for (double v : *branch.box) {
          out += ",";
          appendNumber(static_cast<double>(std::lround(v * 10)) / 10, out);
        }
      }
      out += "]";
    }
  }

  // [code, name, 1 for a ledger station + 2 for an outlier, placement of its name]
  void appendStations(const PlacedNames& names, std::string& out) {
    for (size_t i = 0; i < features_.stations.size(); ++i) {
      const StationFeature& station = features_.stations[i];
      if (i > 0) out += ",";
      out += "[";
      appendCodeText(station.code, out);
      out += ",";
      appendJsonText(names.stationNames[i], out);
      out += ",";
      appendInteger((station.inLedger ? 1 : 0) + (isPlausiblePosition(station.position) ? 0 : 2),
                    out);
      out += ",";
      appendInteger(names.stationCodes[i], out);
      out += "]";
    }
  }

  // [station (1) or route point (0), code, name, lon, lat, x, y]: where it lies, or at the
  // edge of the map in its direction.
  void appendOutliers(std::string& out) {
    bool first = true;
    for (const MapOutlier& outlier : outliers_) {
      if (!first) out += ",";
      first = false;
      MapPoint at = insideExtent(projection_.toMap(outlier.position));
      out += outlier.isStation ? "[1," : "[0,";
      appendCodeText(outlier.code, out);
      out += ",";
      appendJsonText(text_.utf8Of(outlier.name), out);
      out += ",";
      appendNumber(outlier.position.lon, out);
      out += ",";
      appendNumber(outlier.position.lat, out);
      out += ",";
      appendNumber(at.x, out);
      out += ",";
      appendNumber(at.y, out);
      out += "]";
    }
  }

  // {"checks":[[title,count],...],"items":[[check,x,y,rows,text],...]} in pixels, x and y
  // null for a finding without a place; null for none.
  void appendProblems(std::string& out) const {
    const MapProblems& problems = options_.problems;
    if (problems.checks.empty()) {
      out += "null";
      return;
    }
    out += "{\"checks\":[";
    for (size_t i = 0; i < problems.checks.size(); ++i) {
      if (i > 0) out += ",";
      out += "[";
      appendJsonText(problems.checks[i].title, out);
      out += ",";
      appendInteger(problems.checks[i].count, out);
      out += "]";
    }
    out += "],\"items\":[";
    bool first = true;
    for (const MapProblem& problem : problems.items) {
      if (!first) out += ",";
      first = false;
      out += "[";
      appendInteger(problem.check, out);
      std::optional<LonLat> at = problemPosition(features_, problem.anchor);
      if (at) {
        MapPoint mark = insideExtent(projection_.toMap(*at));
        out += ",";
        appendNumber(mark.x, out);
        out += ",";
        appendNumber(mark.y, out);
      } else {
        out += ",null,null";
      }
      out += ",";
      appendJsonText(problem.rows, out);
      out += ",";
      appendJsonText(problem.text, out);
      out += "]";
    }
    out += "]}";
  }

  const NetworkFeatures& features_;
  const MapOptions& options_;
  MapProjection projection_;
  double maxZoom_;
  int64_t units_;
  std::vector<MapOutlier> outliers_;
  Utf8Text text_{TextRule::name};
  Utf8Text fileNames_{TextRule::fileName};
  std::string counts_;
  std::string xs_;
  std::string ys_;
  std::vector<std::optional<RunMiddle>> routeMiddles_;
  std::vector<int32_t> labelRuns_;
};

}  // namespace

std::string renderHtmlMap(const NetworkFeatures& features, const MapOptions& options) {
  return PageWriter(features, options).render();
}

}  // namespace railconv
