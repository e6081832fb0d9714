/*
 * Turns one feature of a network layer, chosen by its index, into field values and ready-made
 * texts for an export. The constructor fixes the layer and its schema, and the field order of that
 * schema ties what values() fills to what description() reads. The features and text converters
 * are held by reference and must outlive the source. Const calls still fill a route index and use
 * a mutable converter, so threads must not share one source.
 */
#include "gis/feature_source.h"

#include <string_view>

#include "features/shown_names.h"
#include "gis/layer_styles.h"

namespace railconv {
namespace {

// Escapes in a single pass, so the & of an entity just written is not escaped again: "A<B&C"
// becomes "A&lt;B&amp;C". Quotes stay as they are, which suits text between tags but not an
// attribute value.
std::string escapedHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

FeatureSource::FeatureSource(const NetworkFeatures& features, NetworkLayer layer,
                             OgrFieldTexts& texts)
    : features_(features), layer_(layer), schema_(layerSchema(layer)), texts_(texts) {}

void FeatureSource::values(size_t i, std::vector<FieldValue>& out) const {
  out.clear();
  for (const LayerField& field : schema_.fields) out.push_back(field.read(features_, i));
}

std::string FeatureSource::title(size_t i) const {
  if (layer_ == NetworkLayer::lines) {
    const LineFeature& line = features_.lines[i];
    const RouteFeature* route = routeCoded(line.fileRouteCode);
    // A line whose file route code matches no route is titled by its own route code alone, without
    // a leading space.
    std::string name = route ? names_.utf8(shownName(*route)) + " " : std::string();
    return name + std::to_string(line.routeCode);
  }
  if (layer_ == NetworkLayer::links) {
    const LinkFeature& link = features_.links[i];
    return std::to_string(link.keyA) + " - " + std::to_string(link.keyB);
  }
  return {};
}

std::string FeatureSource::description(const std::vector<FieldValue>& values) const {
  std::string html;
  for (size_t f = 0; f < schema_.fields.size(); ++f) {
    const LayerField& field = schema_.fields[f];
    if (!html.empty()) html += "<br>";
    html += std::string(field.name) + ": ";
    switch (field.kind) {
      case FieldKind::text:
        html += escapedHtml(texts_.utf8(field, values[f].text));
        break;
      case FieldKind::boolean:
        html += values[f].number != 0 ? "yes" : "no";
        break;
      default:
        html += std::to_string(values[f].number);
    }
  }
  return html;
}

std::string FeatureSource::trackType(size_t i) const {
  return "kind " + std::to_string(features_.routes[i].kind);
}

std::string FeatureSource::trackDescription(size_t i) const {
  const RouteFeature& route = features_.routes[i];
  return "code " + std::to_string(route.code) + ", kind " + std::to_string(route.kind) +
         (route.inLedger ? "" : ", unnamed");
}

std::string FeatureSource::styleName(size_t i) const {
  switch (layer_) {
    case NetworkLayer::stations:
      return stationStyleName(features_.stations[i]);
    case NetworkLayer::routes:
      return routeStyleName(features_.routes[i]);
    case NetworkLayer::lines:
      return std::string(lineStyleName());
    case NetworkLayer::links:
      return std::string(linkStyleName());
  }
  return {};
}

const RouteFeature* FeatureSource::routeCoded(int64_t code) const {
  if (routeOfCode_.empty()) {
    // Walking from the last route to the first lets the lowest index win: with code 7 at routes 0
    // and 2, the entry is first 2, then overwritten by 0.
    for (size_t r = features_.routes.size(); r-- > 0;) {
      routeOfCode_[features_.routes[r].code] = r;
    }
  }
  auto found = routeOfCode_.find(code);
  return found == routeOfCode_.end() ? nullptr : &features_.routes[found->second];
}

}  // namespace railconv
