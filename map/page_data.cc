#include "map/page_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

#include "features/japan_area.h"
#include "features/network_layers.h"
#include "features/route_style.h"
#include "map/map_names.h"
#include "map/page_texts.h"
#include "map/svg_map.h"
#include "map/xml_text.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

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

// The layer fields the page's cards and search read, by the layers' names: each station and
// route of the page starts with their values, in the layers' field order, and the data names
// them once ("fields"); the page's own values (where its name goes, its class) follow.
struct PageFields {
  NetworkLayer layer;
  std::array<std::string_view, 4> names;  // those the page holds
};
constexpr std::array kPageFields{
    PageFields{NetworkLayer::stations, {"code", "name", "in_ledger"}},
    PageFields{NetworkLayer::routes, {"code", "kind", "name", "track_file"}},
};

// The schema's fields of `page` that the page holds, in the schema's order.
std::vector<const LayerField*> heldFields(const PageFields& page) {
  std::vector<const LayerField*> held;
  for (const LayerField& field : layerSchema(page.layer).fields) {
    if (std::find(page.names.begin(), page.names.end(), field.name) != page.names.end()) {
      held.push_back(&field);
    }
  }
  return held;
}

using Box = std::array<double, 4>;

struct Branch {
  int32_t kind = 0;
  std::string name;
  size_t route = 0;
  std::optional<Box> box;  // left, top, right, bottom
};

class PageDataWriter {
 public:
  PageDataWriter(const PageDataSource& source)
      : features_(source.features),
        options_(source.options),
        projection_(source.projection),
        maxZoom_(source.maxZoom),
        units_(source.units),
        outliers_(source.outliers),
        lines_(source.lines),
        stationFields_(heldFields(kPageFields[0])),
        routeFields_(heldFields(kPageFields[1])) {}

  void append(std::string& out) {
    PlacedNames names = placeNames(features_, projection_, lines_.routeMiddles);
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
    out += "\"],\"fields\":{";
    appendFieldNames(out);
    out += "},\"routes\":[";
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

  // {"stations":[names],"routes":[names]}: the layers' names of the fields each holds.
  void appendFieldNames(std::string& out) {
    for (const PageFields& page : kPageFields) {
      if (&page != &kPageFields.front()) out += ",";
      appendJsonText(layerSchema(page.layer).name, out);
      out += ":[";
      const std::vector<const LayerField*>& fields = fieldsOf(page.layer);
      for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ",";
        appendJsonText(fields[i]->name, out);
      }
      out += "]";
    }
  }

  const std::vector<const LayerField*>& fieldsOf(NetworkLayer layer) const {
    return layer == NetworkLayer::stations ? stationFields_ : routeFields_;
  }

  // The values of the fields the page holds of feature `index`, each followed by a comma.
  void appendFieldValues(NetworkLayer layer, size_t index, std::string& out) {
    for (const LayerField* field : fieldsOf(layer)) {
      FieldValue value = field->read(features_, index);
      switch (field->kind) {
        case FieldKind::integer64:
          appendCodeText(value.number, out);
          break;
        case FieldKind::integer:
        case FieldKind::boolean:
          appendInteger(value.number, out);
          break;
        case FieldKind::text:
          appendJsonText(
              (field->form == TextForm::fileName ? fileNames_ : text_).utf8Of(value.text), out);
          break;
      }
      out += ",";
    }
  }

  // [the fields, class, placement of its name, the run its name follows, then where the name
  // stands: x, y and the angle of its line (radians, clockwise)]
  void appendRoutes(const PlacedNames& names, std::string& out) {
    for (size_t i = 0; i < features_.routes.size(); ++i) {
      const RouteFeature& route = features_.routes[i];
      if (i > 0) out += ",";
      out += "[";
      appendFieldValues(NetworkLayer::routes, i, out);
      appendInteger(static_cast<int64_t>(classIndex(routeClassOf(route))), out);
      out += ",";
      appendInteger(names.routeCodes[i], out);
      out += ",";
      appendInteger(lines_.labelRuns[i], out);
      if (const std::optional<RunMiddle>& middle = lines_.routeMiddles[i]) {
        for (double v : {middle->at.x, middle->at.y}) {
          out += ",";
          appendNumber(v, out);
        }
        out += ",";
        appendNumber(std::round(middle->angle * 1e4) / 1e4, out);
      }
      out += "]";
    }
  }

  // The box on the map of a line's plausible points.
  void extendBox(const LineFeature& line, std::optional<Box>& box) const {
    for (PointRange part : line.parts) {
      for (LonLat position : features_.positions(part)) {
        if (!isPlausiblePosition(position)) continue;
        MapPoint p = projection_.toMap(position);
        if (!box) box = Box{p.x, p.y, p.x, p.y};
        (*box)[0] = std::min((*box)[0], p.x);
        (*box)[1] = std::min((*box)[1], p.y);
        (*box)[2] = std::max((*box)[2], p.x);
        (*box)[3] = std::max((*box)[3], p.y);
      }
    }
  }

  // Branches whose lines went into another route's track file: [code, kind, name, the index
  // of the route that holds them, their box on the map (left, top, right, bottom) or null].
  void appendBranches(std::string& out) {
    std::map<int64_t, size_t> routeOfCode;
    for (size_t i = 0; i < features_.routes.size(); ++i) {
      routeOfCode.emplace(features_.routes[i].code, i);
    }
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
      extendBox(line, entry->second.box);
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

  // [the fields, placement of its name, then 1 for an outlier (drawn at the map's edge, not
  // where it lies)]
  void appendStations(const PlacedNames& names, std::string& out) {
    for (size_t i = 0; i < features_.stations.size(); ++i) {
      if (i > 0) out += ",";
      out += "[";
      appendFieldValues(NetworkLayer::stations, i, out);
      appendInteger(names.stationCodes[i], out);
      if (!isPlausiblePosition(features_.stations[i].position)) out += ",1";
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
      MapPoint at = insideMap(projection_.toMap(outlier.position), options_.size);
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
        MapPoint mark = insideMap(projection_.toMap(*at), options_.size);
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
  const MapProjection& projection_;
  double maxZoom_;
  int64_t units_;
  const std::vector<MapOutlier>& outliers_;
  const PageLines& lines_;
  Utf8Text text_{TextRule::name};
  Utf8Text fileNames_{TextRule::fileName};
  std::vector<const LayerField*> stationFields_;
  std::vector<const LayerField*> routeFields_;
};

}  // namespace

void appendPageData(const PageDataSource& source, std::string& out) {
  PageDataWriter(source).append(out);
}

}  // namespace railconv
