// The four layers of an export and their fields, fixed: every format gets the same names in the
// same order (a Shapefile takes a field name of at most 10 characters, so one name is cut), and
// each field says how its value is read from a feature, so that the writers, the GDAL plugin
// and the tests read one schema. Drivers with layers of their own (GPX) take a documented part
// of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "features/network_features.h"

namespace railconv {

enum class NetworkLayer { stations, routes, lines, links };
enum class LayerGeometry { point, lineString, multiLineString };
enum class FieldKind { integer, integer64, text, boolean };

// How a text field's Shift-JIS bytes are shown: by the rule for names, or as railconv names
// a file.
enum class TextForm { name, fileName };

// The value of one field of one feature: a number (a boolean as 0 or 1) or Shift-JIS bytes.
struct FieldValue {
  int64_t number = 0;
  std::string text;
};

// Reads field values of feature `index` of the layer.
using FieldReader = FieldValue (*)(const NetworkFeatures& features, size_t index);

struct LayerField {
  std::string_view name;
  std::string_view shapefileName;  // the name in a .dbf, at most 10 characters
  FieldKind kind;
  FieldReader read;
  TextForm form = TextForm::name;  // of a text field
};

struct LayerSchema {
  NetworkLayer layer;
  std::string_view name;
  LayerGeometry geometry;
  std::span<const LayerField> fields;  // in the order the formats write them
};

// The four layers in the order they are written: stations, routes, lines, links.
std::span<const LayerSchema> networkLayerSchemas();
const LayerSchema& layerSchema(NetworkLayer layer);

// The field of `schema` called `name`, when it has one.
const LayerField* fieldNamed(const LayerSchema& schema, std::string_view name);

// The number of features of `layer`.
size_t featureCount(const NetworkFeatures& features, NetworkLayer layer);

// The layer called `name` ("stations", "routes", "lines", "links"), when there is one.
std::optional<NetworkLayer> networkLayerNamed(std::string_view name);
std::vector<NetworkLayer> allNetworkLayers();

}  // namespace railconv
