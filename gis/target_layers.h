// The layers as a GDAL driver gets them, planned from the format's row and the chosen network
// layers: which layers, under which names, with which columns, each column taking a field of
// the layer schema or a text the format asks for.
#pragma once

#include <ogr_core.h>

#include <string>
#include <string_view>
#include <vector>

#include "features/format_row.h"
#include "features/network_layers.h"

namespace railconv {

// Where a column of a written layer takes its value from: a field of the network layer, or a
// text that the format asks for.
enum class ColumnSource {
  field,
  layerName,         // GeoJSON: the network layer a feature belongs to
  title,             // KML: the placemark's name where the layer has no `label`
  description,       // KML: the placemark's description, its fields
  trackType,         // GPX: the track's <type>
  trackDescription,  // GPX: the track's <desc>
};

struct Column {
  std::string name;
  FieldKind kind;
  ColumnSource source = ColumnSource::field;
  std::string_view field = {};  // the schema field of a field column
};

// A layer as a driver gets it: the features of one network layer, or of all the chosen ones.
struct TargetLayer {
  std::string name;
  OGRwkbGeometryType geometry;
  std::vector<NetworkLayer> layers;
  std::vector<Column> columns;
};

// The chosen layers that the format has a place for, in the order they are written.
std::vector<NetworkLayer> chosenLayers(const GdalFormat& format, const WriteOptions& options);

// The name the format gives a network layer (GPX's own), else the network's.
std::string layerNameOf(const GdalFormat& format, NetworkLayer layer);

// The columns of a network layer: its fields, in the names the format takes, and the texts
// the format asks for.
std::vector<Column> columnsOf(const GdalFormat& format, const LayerSchema& schema);

// The layers as the driver gets them. `outputName` names the one layer of a GeoJSON file.
std::vector<TargetLayer> targetLayers(const GdalFormat& format, const WriteOptions& options,
                                      const std::string& outputName);

}  // namespace railconv
