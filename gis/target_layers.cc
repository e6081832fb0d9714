/*
 * Plans the layers a driver will get, without calling the driver. targetLayers narrows the
 * requested layers to those the format holds, then merges them into one target or makes one target
 * for each. Both forms take their columns from columnsOf, so a change there reaches both.
 */
#include "gis/target_layers.h"

#include <algorithm>

#include "gis/ogr_network_features.h"

namespace railconv {

std::vector<NetworkLayer> chosenLayers(const GdalFormat& format, const WriteOptions& options) {
  std::vector<NetworkLayer> layers;
  for (NetworkLayer layer : options.layers) {
    // An empty heldLayers means that the format takes every layer. The order kept is that of
    // options.layers.
    if (format.heldLayers.empty() || std::find(format.heldLayers.begin(), format.heldLayers.end(),
                                               layer) != format.heldLayers.end()) {
      layers.push_back(layer);
    }
  }
  return layers;
}

std::string layerNameOf(const GdalFormat& format, NetworkLayer layer) {
  // The two lists are paired by position; a held layer past the end of layerNames gets the
  // schema's own name.
  for (size_t i = 0; i < format.heldLayers.size() && i < format.layerNames.size(); ++i) {
    if (format.heldLayers[i] == layer) return format.layerNames[i];
  }
  return std::string(layerSchema(layer).name);
}

// Where the format shows a `name` as the feature's own (KML's and GPX's <name>), that is the
// label, the name a reader is shown, and the name as read goes as `name_as_read`.
std::vector<Column> columnsOf(const GdalFormat& format, const LayerSchema& schema) {
  std::vector<Column> columns;
  bool labelIsName = format.nameElement && fieldNamed(schema, "label") != nullptr;
  for (const LayerField& field : schema.fields) {
    std::string name(format.dbfFieldNames ? field.shapefileName : field.name);
    // Both tests look at the schema's name, not the one just chosen, so a label that becomes name
    // is not renamed again.
    if (labelIsName && field.name == "name") name = "name_as_read";
    if (labelIsName && field.name == "label") name = "name";
    columns.push_back({name, field.kind, ColumnSource::field, field.name});
  }
  if (format.namesItsFeatures) {
    // With labelIsName the label's column is already called name, and a title would make a second
    // one.
    if (!labelIsName) columns.push_back({"name", FieldKind::text, ColumnSource::title});
    columns.push_back({"description", FieldKind::text, ColumnSource::description});
  }
  if (format.styles == StyleForm::gpxElements && schema.layer == NetworkLayer::routes) {
    columns.push_back({"type", FieldKind::text, ColumnSource::trackType});
    columns.push_back({"desc", FieldKind::text, ColumnSource::trackDescription});
  }
  return columns;
}

std::vector<TargetLayer> targetLayers(const GdalFormat& format, const WriteOptions& options,
                                      const std::string& outputName) {
  std::vector<TargetLayer> targets;
  std::vector<NetworkLayer> chosen = chosenLayers(format, options);
  // With no layer chosen this form still gives one target, holding just the layer column; the loop
  // further down gives none.
  if (format.placement == LayerPlacement::oneLayer) {
    TargetLayer all{
        outputName, wkbUnknown, chosen, {{"layer", FieldKind::text, ColumnSource::layerName}}};
    for (NetworkLayer layer : chosen) {
      for (const Column& column : columnsOf(format, layerSchema(layer))) {
        // Columns merge by name: one that two layers share is listed once, with the kind and
        // source of the first.
        bool known = std::any_of(all.columns.begin(), all.columns.end(),
                                 [&column](const Column& c) { return c.name == column.name; });
        if (!known) all.columns.push_back(column);
      }
    }
    targets.push_back(std::move(all));
    return targets;
  }
  for (NetworkLayer layer : chosen) {
    const LayerSchema& schema = layerSchema(layer);
    targets.push_back({layerNameOf(format, layer),
                       ogrGeometryType(schema.geometry),
                       {layer},
                       columnsOf(format, schema)});
  }
  return targets;
}

}  // namespace railconv
