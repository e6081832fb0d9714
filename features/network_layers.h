// The four layers of an export and their fields, fixed: every format gets the same names in the
// same order (a Shapefile takes a field name of at most 10 characters, so one name is cut).
// Drivers with layers of their own (GPX) take a documented part of them.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace railconv {

enum class NetworkLayer { stations, routes, lines, links };
enum class LayerGeometry { point, lineString, multiLineString };
enum class FieldKind { integer, integer64, text, boolean };

struct LayerField {
  std::string_view name;
  std::string_view shapefileName;  // the name in a .dbf, at most 10 characters
  FieldKind kind;
};

struct LayerSchema {
  NetworkLayer layer;
  std::string_view name;
  LayerGeometry geometry;
  std::span<const LayerField> fields;  // in the order features carry them
};

// The four layers in the order they are written: stations, routes, lines, links.
std::span<const LayerSchema> networkLayerSchemas();
const LayerSchema& layerSchema(NetworkLayer layer);

// The layer called `name` ("stations", "routes", "lines", "links"), when there is one.
std::optional<NetworkLayer> networkLayerNamed(std::string_view name);
std::vector<NetworkLayer> allNetworkLayers();

}  // namespace railconv
