/*
 * Adds an attribute-only table to an open dataset, then one row for each target holding its QML
 * and SLD text from gis/layer_styles.h. The columns are created first because each row is built on
 * the table's finished definition. The targets' own layers should already be in the dataset, since
 * their geometry columns are looked up there by name.
 */
#include "gis/layer_styles_table.h"

#include <ogrsf_frmts.h>

#include <string>

#include "gis/layer_styles.h"
#include "messages/messages.h"

namespace railconv {

void writeLayerStylesTable(GDALDataset& dataSet, const std::vector<TargetLayer>& targets,
                           const GdalMessages& messages) {
  OGRLayer* table = dataSet.CreateLayer("layer_styles", nullptr, wkbNone, nullptr);
  // The code below uses the table without another test, so it relies on failGdal not returning.
  if (table == nullptr)
    failGdal(messages, formatText(tr("layer %s not created"), {"layer_styles"}));
  struct StyleColumn {
    const char* name;
    OGRFieldType type;
    OGRFieldSubType subtype;
  };
  constexpr StyleColumn kColumns[] = {
      {"f_table_catalog", OFTString, OFSTNone},
      {"f_table_schema", OFTString, OFSTNone},
      {"f_table_name", OFTString, OFSTNone},
      {"f_geometry_column", OFTString, OFSTNone},
      {"styleName", OFTString, OFSTNone},
      {"styleQML", OFTString, OFSTNone},
      {"styleSLD", OFTString, OFSTNone},
      {"useAsDefault", OFTInteger, OFSTBoolean},
      {"description", OFTString, OFSTNone},
      {"owner", OFTString, OFSTNone},
      {"ui", OFTString, OFSTNone},
      {"update_time", OFTDateTime, OFSTNone},
  };
  for (const StyleColumn& column : kColumns) {
    OGRFieldDefn definition(column.name, column.type);
    definition.SetSubType(column.subtype);
    if (table->CreateField(&definition) != OGRERR_NONE) {
      failGdal(messages, formatText(tr("field %s of layer_styles not created"), {column.name}));
    }
  }
  for (const TargetLayer& target : targets) {
    // Null when the dataset has no layer of this name; the row then names "geom" as its geometry
    // column.
    OGRLayer* written = dataSet.GetLayerByName(target.name.c_str());
    // The first layer alone decides the style, so a target must hold at least one: front() of an
    // empty vector is undefined.
    NetworkLayer layer = target.layers.front();
    OGRFeature row(table->GetLayerDefn());
    row.SetField("f_table_catalog", "");
    row.SetField("f_table_schema", "");
    row.SetField("f_table_name", target.name.c_str());
    row.SetField("f_geometry_column", written ? written->GetGeometryColumn() : "geom");
    row.SetField("styleName", target.name.c_str());
    row.SetField("styleQML", qgisLayerStyle(layer).c_str());
    row.SetField("styleSLD", sldLayerStyle(layer, target.name).c_str());
    row.SetField("useAsDefault", 1);
    row.SetField("description", "railconv-export");
    row.SetField("owner", "");
    row.SetField("ui", "");
    if (table->CreateFeature(&row) != OGRERR_NONE) {
      failGdal(messages, formatText(tr("the style of %s not written"), {target.name}));
    }
  }
}

}  // namespace railconv
