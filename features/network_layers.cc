#include "features/network_layers.h"

#include <array>

namespace railconv {
namespace {

constexpr std::array kStationFields{
    LayerField{"code", "code", FieldKind::integer64},
    LayerField{"name", "name", FieldKind::text},
    LayerField{"in_ledger", "in_ledger", FieldKind::boolean},
};
constexpr std::array kRouteFields{
    LayerField{"code", "code", FieldKind::integer64},
    LayerField{"kind", "kind", FieldKind::integer},
    LayerField{"name", "name", FieldKind::text},
    LayerField{"track_file", "track_file", FieldKind::text},
    LayerField{"lines", "lines", FieldKind::integer},
    LayerField{"segments", "segments", FieldKind::integer},
    LayerField{"in_ledger", "in_ledger", FieldKind::boolean},
};
constexpr std::array kLineFields{
    LayerField{"route_code", "route_code", FieldKind::integer64},
    LayerField{"file_route_code", "file_route", FieldKind::integer64},
    LayerField{"segments", "segments", FieldKind::integer},
};
constexpr std::array kLinkFields{
    LayerField{"key_a", "key_a", FieldKind::integer},
    LayerField{"key_b", "key_b", FieldKind::integer},
    LayerField{"points", "points", FieldKind::integer},
};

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
