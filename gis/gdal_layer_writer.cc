/*
 * Writes one target layer into an open GDAL data set: creates the layer, then its fields, then
 * fills and writes one feature after another. Two index lists steer each column: one gives its
 * place in the OGR layer and holds for the whole target, the other gives its schema field and is
 * rebuilt for each network layer, as one target can mix several. Both run parallel to the target's
 * columns. A refusal by GDAL leaves through failGdal, which throws, so no partial result is
 * returned. The format and options are held by reference and must outlive the writer.
 */
#include "gis/gdal_layer_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "gis/gdal_options.h"
#include "gis/layer_styles.h"
#include "messages/messages.h"

namespace railconv {
namespace {

// The schema field each column takes, or none, -1 (another layer's field in GeoJSON).
std::vector<int> fieldsOfColumns(const std::vector<Column>& columns, const LayerSchema& schema) {
  std::vector<int> fieldOfColumn;
  for (const Column& column : columns) {
    int of = -1;
    for (size_t f = 0; f < schema.fields.size(); ++f) {
      // The match is on the schema's field name, not on column.name, which may be the format's own
      // spelling of it.
      if (column.source == ColumnSource::field && column.field == schema.fields[f].name) {
        of = static_cast<int>(f);
      }
    }
    fieldOfColumn.push_back(of);
  }
  return fieldOfColumn;
}

}  // namespace

FieldTypes::FieldTypes(GDALDriver& driver) {
  const char* types = driver.GetMetadataItem(GDAL_DMD_CREATIONFIELDDATATYPES);
  const char* subtypes = driver.GetMetadataItem(GDAL_DMD_CREATIONFIELDDATASUBTYPES);
  // The two defaults differ when a driver publishes no list: 64-bit integers are then taken as
  // held, but the Boolean subtype as not held.
  holdsInteger64 =
      types == nullptr || std::string_view(types).find("Integer64") != std::string_view::npos;
  holdsBoolean =
      subtypes != nullptr && std::string_view(subtypes).find("Boolean") != std::string_view::npos;
}

OGRFieldType FieldTypes::typeOf(FieldKind kind) const {
  // Only integer64 falls back to text; the other kinds keep their usual OGR type whatever the
  // driver lists.
  if (kind == FieldKind::integer64 && !holdsInteger64) return OFTString;
  return ogrFieldType(kind);
}

GdalLayerWriter::GdalLayerWriter(const GdalFormat& format, const WriteOptions& options)
    : format_(format), options_(options) {
  for (auto& [name, style] : sharedFeatureStyles()) featureStyles_.emplace(name, style);
}

std::vector<WrittenLayer> GdalLayerWriter::writeLayer(
    GDALDataset& dataSet, const TargetLayer& target, const NetworkFeatures& features,
    OGRSpatialReference& srs, FeatureCounter& counter, const GdalMessages& messages) {
  OGRLayer* layer = createLayer(dataSet, target, srs, messages);
  std::vector<int> fieldIndex =
      createFields(*layer, target, features, FieldTypes(*dataSet.GetDriver()), messages);

  std::vector<WrittenLayer> written;
  // One OGRFeature serves the whole target. It must be made after createFields, because it
  // allocates its value slots from the layer definition as it is constructed.
  OGRFeature feature(layer->GetLayerDefn());
  std::vector<FieldValue> values;
  OgrGeometries geometries(features, format_.textCoordinates
                                         ? std::optional<int>(options_.coordinatePrecision)
                                         : std::nullopt);
  for (NetworkLayer networkLayer : target.layers) {
    // The source and the column mapping belong to one network layer, while fieldIndex stays valid
    // for all layers of the target.
    FeatureSource source(features, networkLayer, texts_);
    const LayerSchema& schema = source.schema();
    std::vector<int> fieldOfColumn = fieldsOfColumns(target.columns, schema);
    WrittenLayer one{layerNameOf(format_, networkLayer), 0, 0};
    size_t count = source.count();
    for (size_t i = 0; i < count; ++i) {
      std::unique_ptr<OGRGeometry> geometry = geometries.geometry(networkLayer, i);
      // FlatGeobuf (GDAL 3.6) drops a feature without geometry and says nothing, GPX refuses
      // a waypoint without one; it is left out here, and counted, so that the summary tells
      // what the file holds.
      if (!geometry && (format_.dropsEmptyGeometry ||
                        (format_.pointsNeedGeometry && schema.geometry == LayerGeometry::point))) {
        ++one.leftOut;
        // A feature left out still counts as done, as the progress total includes it; otherwise
        // the report would stay short of the end.
        counter.add();
        continue;
      }
      source.values(i, values);
      setColumns(feature, target.columns, {fieldIndex, fieldOfColumn}, source, i, values);
      // The feature takes ownership of the geometry and frees the one it held. A null pointer is
      // passed on too, so that a feature without geometry does not keep the geometry of the one
      // before.
      feature.SetGeometryDirectly(geometry.release());
      // CreateFeature can store the new id in the feature. Without this reset the next one would
      // ask to be written under the same id.
      feature.SetFID(OGRNullFID);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) {
        failGdal(messages,
                 formatText(tr("feature %s of %s not written"), {std::to_string(i + 1), one.name}));
      }
      ++one.features;
      counter.add();
    }
    written.push_back(std::move(one));
  }
  return written;
}

OGRLayer* GdalLayerWriter::createLayer(GDALDataset& dataSet, const TargetLayer& target,
                                       OGRSpatialReference& srs, const GdalMessages& messages) {
  GdalOptions options;
  options.add(format_.layerOptions);
  std::string precision = std::to_string(options_.coordinatePrecision);
  // Set after the table's options, so the precision chosen for this export replaces a
  // COORDINATE_PRECISION given there.
  if (format_.precisionOption) options.set("COORDINATE_PRECISION", precision.c_str());
  OGRLayer* layer = dataSet.CreateLayer(target.name.c_str(), &srs, target.geometry, options.list());
  if (layer == nullptr) failGdal(messages, formatText(tr("layer %s not created"), {target.name}));
  return layer;
}

void GdalLayerWriter::setColumns(OGRFeature& feature, const std::vector<Column>& columns,
                                 ColumnPlaces places, const FeatureSource& source, size_t i,
                                 const std::vector<FieldValue>& values) {
  const LayerSchema& schema = source.schema();
  // The feature still holds the values of the one before. Without this, a column skipped below
  // would repeat an old value: in a layer mixing stations and links, a link would carry the last
  // station's fields.
  for (int c = 0; c < feature.GetFieldCount(); ++c) feature.UnsetField(c);
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    if (column.source == ColumnSource::field) {
      if (places.fieldOfColumn[c] < 0) continue;
      size_t f = static_cast<size_t>(places.fieldOfColumn[c]);
      const LayerField& field = schema.fields[f];
      // Text fields are converted here rather than in texts_.set, so that textFor can adjust the
      // UTF-8 text before it is stored.
      if (field.kind == FieldKind::text) {
        feature.SetField(places.fieldIndex[c], textFor(texts_.utf8(field, values[f].text)).c_str());
      } else {
        texts_.set(feature, places.fieldIndex[c], field, values[f]);
      }
      continue;
    }
    std::string text = columnText(column.source, source, i, values);
    feature.SetField(places.fieldIndex[c], textFor(text).c_str());
  }
  if (format_.styles == StyleForm::sharedStyles) {
    // The leading "@" makes this a reference to an entry of the data set's style table, so the
    // table must hold the same style names.
    feature.SetStyleString(("@" + source.styleName(i)).c_str());
  } else if (format_.styles == StyleForm::featureStyles) {
    // The name must be among the shared styles: at() throws std::out_of_range for one that is not.
    feature.SetStyleString(featureStyles_.at(source.styleName(i)).c_str());
  }
}

// A text as the format can hold it: a CDATA section ends at "]]>", so libkml's would end
// early and break the file; there it is written "]] >".
std::string GdalLayerWriter::textFor(const std::string& text) const {
  if (!format_.cdataTexts || text.find("]]>") == std::string::npos) return text;
  std::string held = text;
  // The search resumes after the four characters "]] >". In "a]]>b" the match is at 1, the space
  // goes in at 3, and the search goes on at 5, the "b".
  for (size_t at = held.find("]]>"); at != std::string::npos; at = held.find("]]>", at + 4)) {
    held.insert(at + 2, " ");
  }
  return held;
}

std::string GdalLayerWriter::columnText(ColumnSource source, const FeatureSource& features,
                                        size_t i, const std::vector<FieldValue>& values) {
  switch (source) {
    case ColumnSource::layerName:
      // This is the schema's own name, not the name layerNameOf gives for the format.
      return std::string(layerSchema(features.layer()).name);
    case ColumnSource::title:
      return features.title(i);
    case ColumnSource::description:
      return features.description(values);
    case ColumnSource::trackType:
      return features.trackType(i);
    case ColumnSource::trackDescription:
      return features.trackDescription(i);
    // setColumns deals with field columns before it calls this, so they have no text here.
    case ColumnSource::field:
      break;
  }
  return {};
}

// Creates the layer's fields and returns their indexes in the layer, in column order.
std::vector<int> GdalLayerWriter::createFields(OGRLayer& layer, const TargetLayer& target,
                                               const NetworkFeatures& features,
                                               const FieldTypes& types,
                                               const GdalMessages& messages) {
  std::vector<int> widths =
      format_.dbfFieldNames ? dbfWidths(target, features) : std::vector<int>{};
  std::vector<int> indexes;
  for (size_t c = 0; c < target.columns.size(); ++c) {
    const Column& column = target.columns[c];
    OGRFieldDefn definition(column.name.c_str(), types.typeOf(column.kind));
    // A driver without the subtype gets the plain type that typeOf returned.
    if (column.kind == FieldKind::boolean && types.holdsBoolean) {
      definition.SetSubType(OFSTBoolean);
    }
    if (format_.dbfFieldNames) definition.SetWidth(widths[c]);
    if (layer.CreateField(&definition) != OGRERR_NONE) {
      failGdal(messages, formatText(tr("field %s not created"), {column.name}));
    }
    // The index is looked up by name, not taken from the column's position, because a layer can
    // hold fields that the driver added itself. A field stored under a changed name is not found
    // and ends the export.
    int index = layer.GetLayerDefn()->GetFieldIndex(column.name.c_str());
    if (index < 0)
      failGdal(messages, formatText(tr("field %s not found after creating it"), {column.name}));
    indexes.push_back(index);
  }
  return indexes;
}

// A .dbf field has a fixed width: the widest value a field takes, so that nothing is cut.
// GDAL reads a number field back by its width: under 10 digits as Integer, 10 to 18 as
// Integer64, wider as Real; so codes take at least 10, and the other integers only what
// their values need. A layer of a .dbf holds one network layer, so its columns are that
// layer's fields.
std::vector<int> GdalLayerWriter::dbfWidths(const TargetLayer& target,
                                            const NetworkFeatures& features) {
  // The widths are needed before the first field is created, so all features are read here once
  // and again when they are written.
  constexpr int kInteger64Width = 10;
  FeatureSource source(features, target.layers.front(), texts_);
  const LayerSchema& schema = source.schema();
  std::vector<int> widths;
  for (const LayerField& field : schema.fields) {
    // Starting at 1 keeps a usable width for a layer without features or a field whose texts are
    // all empty; OGR takes width 0 as unspecified.
    widths.push_back(field.kind == FieldKind::integer64 ? kInteger64Width : 1);
  }
  std::vector<FieldValue> values;
  for (size_t i = 0; i < source.count(); ++i) {
    source.values(i, values);
    for (size_t f = 0; f < values.size(); ++f) {
      const LayerField& field = schema.fields[f];
      // Text is measured in UTF-8 bytes, not characters, through the same conversion that writes
      // it: three kanji of three bytes each need 9. A number counts its minus sign, so the values
      // 7, 120 and -4567 widen a field from 1 to 3 to 5.
      size_t width = field.kind == FieldKind::text      ? texts_.utf8(field, values[f].text).size()
                     : field.kind == FieldKind::boolean ? 1
                                                        : std::to_string(values[f].number).size();
      widths[f] = std::max(widths[f], static_cast<int>(width));
    }
  }
  return widths;
}

}  // namespace railconv
