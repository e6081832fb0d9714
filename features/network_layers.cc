/*
 * Describes the layers in one constant table, from which a writer can produce a layer without
 * knowing its feature type. Each field pairs its names and kind with a captureless lambda, which
 * converts to the plain function pointer FieldReader and picks a value out of the feature at an
 * index. A writer takes a schema, runs the index from 0 to below featureCount() and calls each
 * field's read. The lookups by layer and by name use the same table.
 */
#include "features/network_layers.h"

#include <array>

#include "features/shown_names.h"

namespace railconv {
namespace {

// The text stays empty; the field's kind tells a reader which of the two members counts.
FieldValue number(int64_t value) {
  return {value, {}};
}
FieldValue text(std::string value) {
  return {0, std::move(value)};
}

// The index is not checked here or in the three accessors below: it must be less than
// featureCount() of the layer.
const StationFeature& station(const NetworkFeatures& f, size_t i) {
  return f.stations[i];
}
const RouteFeature& route(const NetworkFeatures& f, size_t i) {
  return f.routes[i];
}
const LineFeature& line(const NetworkFeatures& f, size_t i) {
  return f.lines[i];
}
const LinkFeature& link(const NetworkFeatures& f, size_t i) {
  return f.links[i];
}

// `name` holds the name as read (a blank one blank); `label` the name a reader is shown.
constexpr std::array kStationFields{
    LayerField{"code", "code", FieldKind::integer64,
               [](const NetworkFeatures& f, size_t i) { return number(station(f, i).code); }},
    LayerField{"name", "name", FieldKind::text,
               [](const NetworkFeatures& f, size_t i) { return text(station(f, i).name); }},
    LayerField{"label", "label", FieldKind::text,
               [](const NetworkFeatures& f, size_t i) { return text(shownName(station(f, i))); }},
    LayerField{
        "in_ledger", "in_ledger", FieldKind::boolean,
        [](const NetworkFeatures& f, size_t i) { return number(station(f, i).inLedger ? 1 : 0); }},
};
constexpr std::array kRouteFields{
    LayerField{"code", "code", FieldKind::integer64,
               [](const NetworkFeatures& f, size_t i) { return number(route(f, i).code); }},
    LayerField{"kind", "kind", FieldKind::integer,
               [](const NetworkFeatures& f, size_t i) { return number(route(f, i).kind); }},
    LayerField{"name", "name", FieldKind::text,
               [](const NetworkFeatures& f, size_t i) { return text(route(f, i).name); }},
    LayerField{"label", "label", FieldKind::text,
               [](const NetworkFeatures& f, size_t i) { return text(shownName(route(f, i))); }},
    LayerField{"track_file", "track_file", FieldKind::text,
               [](const NetworkFeatures& f, size_t i) { return text(route(f, i).trackFile); },
               TextForm::fileName},
    LayerField{"lines", "lines", FieldKind::integer,
               [](const NetworkFeatures& f, size_t i) { return number(route(f, i).lines); }},
    LayerField{"segments", "segments", FieldKind::integer,
               [](const NetworkFeatures& f, size_t i) { return number(route(f, i).segments); }},
    LayerField{
        "in_ledger", "in_ledger", FieldKind::boolean,
        [](const NetworkFeatures& f, size_t i) { return number(route(f, i).inLedger ? 1 : 0); }},
};
// file_route_code has 15 characters, so its Shapefile name is cut to file_route, which has exactly
// 10.
constexpr std::array kLineFields{
    LayerField{"route_code", "route_code", FieldKind::integer64,
               [](const NetworkFeatures& f, size_t i) { return number(line(f, i).routeCode); }},
    LayerField{"file_route_code", "file_route", FieldKind::integer64,
               [](const NetworkFeatures& f, size_t i) { return number(line(f, i).fileRouteCode); }},
    LayerField{"segments", "segments", FieldKind::integer,
               [](const NetworkFeatures& f, size_t i) { return number(line(f, i).segments); }},
};
// The points field is the count the record states, which can be 0 or negative, not the number of
// positions stored.
constexpr std::array kLinkFields{
    LayerField{"key_a", "key_a", FieldKind::integer,
               [](const NetworkFeatures& f, size_t i) { return number(link(f, i).keyA); }},
    LayerField{"key_b", "key_b", FieldKind::integer,
               [](const NetworkFeatures& f, size_t i) { return number(link(f, i).keyB); }},
    LayerField{"points", "points", FieldKind::integer,
               [](const NetworkFeatures& f, size_t i) { return number(link(f, i).points); }},
};

// The entries must stand in the order of the NetworkLayer enumerators, because layerSchema() uses
// the enumerator's value as index: lines is 2 and finds the third entry. The spans refer to the
// constant arrays above, which live as long as the program.
const std::array<LayerSchema, 4> kSchemas{{
    {NetworkLayer::stations, "stations", LayerGeometry::point, kStationFields},
    {NetworkLayer::routes, "routes", LayerGeometry::multiLineString, kRouteFields},
    {NetworkLayer::lines, "lines", LayerGeometry::multiLineString, kLineFields},
    {NetworkLayer::links, "links", LayerGeometry::lineString, kLinkFields},
}};

}  // namespace

std::span<const LayerSchema> networkLayerSchemas() {
  return kSchemas;
}

const LayerSchema& layerSchema(NetworkLayer layer) {
  return kSchemas[static_cast<size_t>(layer)];
}

// Compares the full name exactly, letter case included, and not the Shapefile name: file_route
// finds nothing in the lines layer. The pointer refers into the constant table, so the caller does
// not own it.
const LayerField* fieldNamed(const LayerSchema& schema, std::string_view name) {
  for (const LayerField& field : schema.fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

size_t featureCount(const NetworkFeatures& features, NetworkLayer layer) {
  switch (layer) {
    case NetworkLayer::stations:
      return features.stations.size();
    case NetworkLayer::routes:
      return features.routes.size();
    case NetworkLayer::lines:
      return features.lines.size();
    case NetworkLayer::links:
      return features.links.size();
  }
  // Reached only by a value that is none of the enumerators, such as one made by a cast.
  return 0;
}

// The match is exact: Stations with a capital gives nothing.
std::optional<NetworkLayer> networkLayerNamed(std::string_view name) {
  for (const LayerSchema& schema : kSchemas) {
    if (schema.name == name) return schema.layer;
  }
  return std::nullopt;
}

std::vector<NetworkLayer> allNetworkLayers() {
  std::vector<NetworkLayer> layers;
  for (const LayerSchema& schema : kSchemas) layers.push_back(schema.layer);
  return layers;
}

}  // namespace railconv
