#include "gis/gdal_network_writer.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "features/export_failure.h"
#include "features/line_geometry.h"
#include "features/network_layers.h"
#include "features/shown_names.h"
#include "gis/gdal_messages.h"
#include "gis/guarded_files.h"
#include "gis/layer_styles.h"
#include "gis/ogr_network_features.h"
#include "gis/qgis_sidecar.h"
#include "messages/messages.h"
#include "textio/field_text.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

// Options as GDAL takes them, released with the object.
class GdalOptions {
 public:
  GdalOptions() = default;
  ~GdalOptions() { CSLDestroy(list_); }
  GdalOptions(const GdalOptions&) = delete;
  GdalOptions& operator=(const GdalOptions&) = delete;
  void set(const char* name, const char* value) { list_ = CSLSetNameValue(list_, name, value); }
  // "NAME=VALUE" as the format table has them.
  void add(const std::vector<std::string>& options) {
    for (const std::string& option : options) list_ = CSLAddString(list_, option.c_str());
  }
  char** list() const { return list_; }

 private:
  char** list_ = nullptr;
};

// The folder where GDAL's drivers put their temporary files (FlatGeobuf's features before
// its spatial index) while it lives: by default the current folder, unguarded, where a refused
// write would go unseen and a file would be left behind at a kill.
class TemporaryFilesIn {
 public:
  explicit TemporaryFilesIn(const std::string& folder) {
    const char* before = CPLGetThreadLocalConfigOption("CPL_TMPDIR", nullptr);
    if (before) before_ = before;
    CPLSetThreadLocalConfigOption("CPL_TMPDIR", folder.c_str());
  }
  ~TemporaryFilesIn() {
    CPLSetThreadLocalConfigOption("CPL_TMPDIR", before_ ? before_->c_str() : nullptr);
  }
  TemporaryFilesIn(const TemporaryFilesIn&) = delete;
  TemporaryFilesIn& operator=(const TemporaryFilesIn&) = delete;

 private:
  std::optional<std::string> before_;
};

// GDAL's want of memory is the export's: it leaves as std::bad_alloc, failure 41.
[[noreturn]] void failGdal(const GdalMessages& messages, const std::string& fallback) {
  if (messages.outOfMemory()) throw std::bad_alloc();
  throw ExportFailure(kOutputRefusedStatus, messages.failureShown(fallback));
}

// The field types a driver can create. A driver without 64-bit integers (KML, MapInfo) gets
// codes as texts: its reals are 32-bit in KML readers (exact only to 16,777,216), and a text
// keeps every digit of a 10-column code.
struct FieldTypes {
  explicit FieldTypes(GDALDriver& driver) {
    const char* types = driver.GetMetadataItem(GDAL_DMD_CREATIONFIELDDATATYPES);
    const char* subtypes = driver.GetMetadataItem(GDAL_DMD_CREATIONFIELDDATASUBTYPES);
    holdsInteger64 =
        types == nullptr || std::string_view(types).find("Integer64") != std::string_view::npos;
    holdsBoolean =
        subtypes != nullptr && std::string_view(subtypes).find("Boolean") != std::string_view::npos;
  }
  OGRFieldType typeOf(FieldKind kind) const {
    if (kind == FieldKind::integer64 && !holdsInteger64) return OFTString;
    return ogrFieldType(kind);
  }
  bool holdsInteger64 = true;
  bool holdsBoolean = false;
};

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

// The features of one layer, read through the layer's schema one at a time for the driver.
class FeatureSource {
 public:
  FeatureSource(const NetworkFeatures& features, NetworkLayer layer, OgrFieldTexts& texts)
      : features_(features), layer_(layer), schema_(layerSchema(layer)), texts_(texts) {}

  NetworkLayer layer() const { return layer_; }
  const LayerSchema& schema() const { return schema_; }
  size_t count() const { return featureCount(features_, layer_); }

  // The values of feature `i`, in the order of the schema's fields.
  void values(size_t i, std::vector<FieldValue>& out) const {
    out.clear();
    for (const LayerField& field : schema_.fields) out.push_back(field.read(features_, i));
  }

  // A placemark's name where the layer has no label of its own: a line as its track file's
  // route name and its own route code, a link as its two keys.
  std::string title(size_t i) const {
    if (layer_ == NetworkLayer::lines) {
      const LineFeature& line = features_.lines[i];
      const RouteFeature* route = routeCoded(line.fileRouteCode);
      std::string name = route ? names_.utf8(shownName(*route)) + " " : std::string();
      return name + std::to_string(line.routeCode);
    }
    if (layer_ == NetworkLayer::links) {
      const LinkFeature& link = features_.links[i];
      return std::to_string(link.keyA) + " - " + std::to_string(link.keyB);
    }
    return {};
  }

  // Every field as "name: value", one a line of HTML, as Google Earth shows a description.
  std::string description(const std::vector<FieldValue>& values) const {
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

  // GPX's own elements of a track: the kind as its type, the code and kind as its description.
  std::string trackType(size_t i) const {
    return "kind " + std::to_string(features_.routes[i].kind);
  }
  std::string trackDescription(size_t i) const {
    const RouteFeature& route = features_.routes[i];
    return "code " + std::to_string(route.code) + ", kind " + std::to_string(route.kind) +
           (route.inLedger ? "" : ", unnamed");
  }

  // The name of the shared style the feature takes.
  std::string styleName(size_t i) const {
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

 private:
  const RouteFeature* routeCoded(int64_t code) const {
    if (routeOfCode_.empty()) {
      for (size_t r = features_.routes.size(); r-- > 0;) {
        routeOfCode_[features_.routes[r].code] = r;
      }
    }
    auto found = routeOfCode_.find(code);
    return found == routeOfCode_.end() ? nullptr : &features_.routes[found->second];
  }

  const NetworkFeatures& features_;
  NetworkLayer layer_;
  const LayerSchema& schema_;
  OgrFieldTexts& texts_;
  mutable FieldText names_{TextRule::name};
  mutable std::unordered_map<int64_t, size_t> routeOfCode_;  // the first route of a code
};

// Counts the features written over all layers and tells the progress report now and then.
class FeatureCounter {
 public:
  FeatureCounter(int64_t total, ProgressReport& progress) : total_(total), progress_(progress) {}
  void add() {
    if (++done_ % 4096 == 0) report();
  }
  void report() { progress_.advance(total_ > 0 ? static_cast<double>(done_) / total_ : 1.0); }

 private:
  int64_t total_;
  int64_t done_ = 0;
  ProgressReport& progress_;
};

int64_t featureTotalOf(const NetworkFeatures& features, const std::vector<NetworkLayer>& layers) {
  int64_t total = 0;
  for (NetworkLayer layer : layers) total += static_cast<int64_t>(featureCount(features, layer));
  return total;
}

class GdalNetworkWriter : public NetworkWriter {
 public:
  GdalNetworkWriter(GdalFormat format, WriteOptions options)
      : format_(std::move(format)), options_(std::move(options)) {}

  std::vector<WrittenLayer> write(const NetworkFeatures& features, const OutputCrs& crs,
                                  const fs::path& target, ProgressReport& progress) override {
    WriteGuard guard;
    guard.stopWhen([&progress] { return progress.stopRequested(); });
    try {
      std::vector<WrittenLayer> written = writeGuarded(features, crs, target, progress, guard);
      if (std::optional<std::string> refused = guard.failure()) {
        throw ExportFailure(kOutputRefusedStatus, *refused);
      }
      return written;
    } catch (const ExportFailure& failure) {
      // What the driver made of an interrupt is the interrupt: advance() throws it.
      if (progress.stopRequested()) progress.advance(1);
      // A refusal that the guard saw is the cause of whatever the driver said after it.
      std::string message = guard.failure().value_or(failure.message());
      throw ExportFailure(failure.exitStatus(), guard.withoutPrefix(message));
    }
  }

  std::vector<std::string> warnings() const override { return warnings_; }

 private:
  std::vector<WrittenLayer> writeGuarded(const NetworkFeatures& features, const OutputCrs& crs,
                                         const fs::path& target, ProgressReport& progress,
                                         const WriteGuard& guard) {
    GdalMessages messages;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format_.driver.c_str());
    if (driver == nullptr)
      failGdal(messages, formatText(tr("no driver named %s"), {format_.driver}));
    OGRSpatialReference srs;
    if (srs.importFromEPSG(crs.epsg) != OGRERR_NONE) {
      failGdal(messages, formatText(tr("no CRS EPSG:%s"), {std::to_string(crs.epsg)}));
    }
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::vector<TargetLayer> targets = targetLayers(target.stem().string());
    // Beside OUTPUT's staging, in the private folder, through the guard.
    TemporaryFilesIn temporaryFiles(guard.guardedPath(target.parent_path()));
    FeatureCounter counter(featureTotalOf(features, chosenLayers()), progress);
    std::vector<WrittenLayer> written;
    if (format_.placement != LayerPlacement::dataSetPerLayer) {
      GDALDatasetUniquePtr dataSet = createDataSet(*driver, guard.guardedPath(target), messages);
      bool inTransaction = dataSet->TestCapability(ODsCTransactions) &&
                           dataSet->StartTransaction(FALSE) == OGRERR_NONE;
      for (const TargetLayer& layer : targets) {
        for (WrittenLayer& one : writeLayer(*dataSet, layer, features, srs, counter, messages)) {
          written.push_back(std::move(one));
        }
      }
      if (format_.styles == StyleForm::layerStylesTable) {
        writeLayerStyles(*dataSet, targets, messages);
      }
      if (inTransaction && dataSet->CommitTransaction() != OGRERR_NONE) {
        failGdal(messages, tr("the transaction did not commit"));
      }
      closeDataSet(std::move(dataSet), messages);
      writeSidecar(target, chosenLayers(), guard);
    } else if (targets.size() == 1 && isLayerFile(format_, target)) {
      // One layer chosen: OUTPUT is its data set.
      GDALDatasetUniquePtr dataSet = createDataSet(*driver, guard.guardedPath(target), messages);
      written = writeLayer(*dataSet, targets.front(), features, srs, counter, messages);
      closeDataSet(std::move(dataSet), messages);
      writeSidecar(target, targets.front().layers, guard);
    } else {
      std::error_code error;
      if (!fs::create_directory(target, error)) {
        throw ExportFailure(kOutputRefusedStatus,
                            formatText(tr("cannot make the folder: %s"), {error.message()}));
      }
      for (const TargetLayer& layer : targets) {
        fs::path file = target / (layer.name + "." + format_.layerFileExtension);
        GDALDatasetUniquePtr dataSet = createDataSet(*driver, guard.guardedPath(file), messages);
        for (WrittenLayer& one : writeLayer(*dataSet, layer, features, srs, counter, messages)) {
          written.push_back(std::move(one));
        }
        closeDataSet(std::move(dataSet), messages);
        writeSidecar(file, layer.layers, guard);
      }
    }
    warnings_.clear();
    for (const std::string& warning : messages.warnings()) {
      warnings_.push_back(guard.withoutPrefix(warning));
    }
    counter.report();
    return written;
  }

  void writeSidecar(const fs::path& file, std::span<const NetworkLayer> layers,
                    const WriteGuard& guard) const {
    if (format_.styles == StyleForm::qgisSidecar) writeQgisSidecar(file, layers, guard);
  }

  // The chosen layers that the format has a place for, in the order they are written.
  std::vector<NetworkLayer> chosenLayers() const {
    std::vector<NetworkLayer> layers;
    for (NetworkLayer layer : options_.layers) {
      if (format_.heldLayers.empty() ||
          std::find(format_.heldLayers.begin(), format_.heldLayers.end(), layer) !=
              format_.heldLayers.end()) {
        layers.push_back(layer);
      }
    }
    return layers;
  }

  std::string layerNameOf(NetworkLayer layer) const {
    for (size_t i = 0; i < format_.heldLayers.size() && i < format_.layerNames.size(); ++i) {
      if (format_.heldLayers[i] == layer) return format_.layerNames[i];
    }
    return std::string(layerSchema(layer).name);
  }

  // The columns of a network layer: its fields, in the names the format takes. Where the
  // format shows a `name` as the feature's own (KML's and GPX's <name>), that is the label, the
  // name a reader is shown, and the name as read goes as `name_as_read`.
  std::vector<Column> columnsOf(const LayerSchema& schema) const {
    std::vector<Column> columns;
    bool labelIsName = format_.nameElement && fieldNamed(schema, "label") != nullptr;
    for (const LayerField& field : schema.fields) {
      std::string name(format_.dbfFieldNames ? field.shapefileName : field.name);
      if (labelIsName && field.name == "name") name = "name_as_read";
      if (labelIsName && field.name == "label") name = "name";
      columns.push_back({name, field.kind, ColumnSource::field, field.name});
    }
    if (format_.namesItsFeatures) {
      if (!labelIsName) columns.push_back({"name", FieldKind::text, ColumnSource::title});
      columns.push_back({"description", FieldKind::text, ColumnSource::description});
    }
    if (format_.styles == StyleForm::gpxElements && schema.layer == NetworkLayer::routes) {
      columns.push_back({"type", FieldKind::text, ColumnSource::trackType});
      columns.push_back({"desc", FieldKind::text, ColumnSource::trackDescription});
    }
    return columns;
  }

  // The layers as the driver gets them. `outputName` names the one layer of a GeoJSON file.
  std::vector<TargetLayer> targetLayers(const std::string& outputName) const {
    std::vector<TargetLayer> targets;
    std::vector<NetworkLayer> chosen = chosenLayers();
    if (format_.placement == LayerPlacement::oneLayer) {
      TargetLayer all{
          outputName, wkbUnknown, chosen, {{"layer", FieldKind::text, ColumnSource::layerName}}};
      for (NetworkLayer layer : chosen) {
        for (const Column& column : columnsOf(layerSchema(layer))) {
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
      targets.push_back(
          {layerNameOf(layer), ogrGeometryType(schema.geometry), {layer}, columnsOf(schema)});
    }
    return targets;
  }

  GDALDatasetUniquePtr createDataSet(GDALDriver& driver, const std::string& path,
                                     const GdalMessages& messages) {
    GdalOptions options;
    options.add(format_.dataSetOptions);
    GDALDatasetUniquePtr dataSet(driver.Create(path.c_str(), 0, 0, 0, GDT_Unknown, options.list()));
    if (!dataSet) failGdal(messages, tr("the driver did not create the data set"));
    if (format_.styles == StyleForm::sharedStyles) {
      OGRStyleTable styles;
      for (const auto& [name, style] : sharedFeatureStyles()) {
        styles.AddStyle(name.c_str(), style.c_str());
      }
      dataSet->SetStyleTable(&styles);
    }
    return dataSet;
  }

  // Closing writes what the driver held back; a refusal then (a full disk) is a failure too.
  static void closeDataSet(GDALDatasetUniquePtr dataSet, const GdalMessages& messages) {
    dataSet.reset();
    if (messages.failed()) failGdal(messages, "");
  }

  // Writes the features of the target's network layers and returns them as written, one
  // entry a network layer.
  std::vector<WrittenLayer> writeLayer(GDALDataset& dataSet, const TargetLayer& target,
                                       const NetworkFeatures& features, OGRSpatialReference& srs,
                                       FeatureCounter& counter, const GdalMessages& messages) {
    GdalOptions options;
    options.add(format_.layerOptions);
    std::string precision = std::to_string(options_.coordinatePrecision);
    if (format_.precisionOption) options.set("COORDINATE_PRECISION", precision.c_str());
    OGRLayer* layer =
        dataSet.CreateLayer(target.name.c_str(), &srs, target.geometry, options.list());
    if (layer == nullptr) failGdal(messages, formatText(tr("layer %s not created"), {target.name}));
    std::vector<int> fieldIndex =
        createFields(*layer, target, features, FieldTypes(*dataSet.GetDriver()), messages);

    std::vector<WrittenLayer> written;
    OGRFeature feature(layer->GetLayerDefn());
    std::vector<FieldValue> values;
    OgrGeometries geometries(features, format_.textCoordinates
                                           ? std::optional<int>(options_.coordinatePrecision)
                                           : std::nullopt);
    for (NetworkLayer networkLayer : target.layers) {
      FeatureSource source(features, networkLayer, texts_);
      const LayerSchema& schema = source.schema();
      // The schema field each column takes, or none (another layer's field in GeoJSON).
      std::vector<int> fieldOfColumn;
      for (const Column& column : target.columns) {
        int of = -1;
        for (size_t f = 0; f < schema.fields.size(); ++f) {
          if (column.source == ColumnSource::field && column.field == schema.fields[f].name) {
            of = static_cast<int>(f);
          }
        }
        fieldOfColumn.push_back(of);
      }
      WrittenLayer one{layerNameOf(networkLayer), 0, 0};
      size_t count = source.count();
      for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<OGRGeometry> geometry = geometries.geometry(networkLayer, i);
        // FlatGeobuf (GDAL 3.6) drops a feature without geometry and says nothing, GPX refuses
        // a waypoint without one; it is left out here, and counted, so that the summary tells
        // what the file holds.
        if (!geometry &&
            (format_.dropsEmptyGeometry ||
             (format_.pointsNeedGeometry && schema.geometry == LayerGeometry::point))) {
          ++one.leftOut;
          counter.add();
          continue;
        }
        source.values(i, values);
        for (int c = 0; c < feature.GetFieldCount(); ++c) feature.UnsetField(c);
        for (size_t c = 0; c < target.columns.size(); ++c) {
          const Column& column = target.columns[c];
          if (column.source == ColumnSource::field) {
            if (fieldOfColumn[c] < 0) continue;
            size_t f = static_cast<size_t>(fieldOfColumn[c]);
            const LayerField& field = schema.fields[f];
            if (field.kind == FieldKind::text) {
              feature.SetField(fieldIndex[c], textFor(texts_.utf8(field, values[f].text)).c_str());
            } else {
              texts_.set(feature, fieldIndex[c], field, values[f]);
            }
            continue;
          }
          std::string text = columnText(column.source, source, i, values);
          feature.SetField(fieldIndex[c], textFor(text).c_str());
        }
        if (format_.styles == StyleForm::sharedStyles) {
          feature.SetStyleString(("@" + source.styleName(i)).c_str());
        } else if (format_.styles == StyleForm::featureStyles) {
          feature.SetStyleString(featureStyles_.at(source.styleName(i)).c_str());
        }
        feature.SetGeometryDirectly(geometry.release());
        feature.SetFID(OGRNullFID);
        if (layer->CreateFeature(&feature) != OGRERR_NONE) {
          failGdal(messages, formatText(tr("feature %s of %s not written"),
                                        {std::to_string(i + 1), one.name}));
        }
        ++one.features;
        counter.add();
      }
      written.push_back(std::move(one));
    }
    return written;
  }

  // A text as the format can hold it: a CDATA section ends at "]]>", so libkml's would end
  // early and break the file; there it is written "]] >".
  std::string textFor(const std::string& text) const {
    if (!format_.cdataTexts || text.find("]]>") == std::string::npos) return text;
    std::string held = text;
    for (size_t at = held.find("]]>"); at != std::string::npos; at = held.find("]]>", at + 4)) {
      held.insert(at + 2, " ");
    }
    return held;
  }

  static std::string columnText(ColumnSource source, const FeatureSource& features, size_t i,
                                const std::vector<FieldValue>& values) {
    switch (source) {
      case ColumnSource::layerName:
        return std::string(layerSchema(features.layer()).name);
      case ColumnSource::title:
        return features.title(i);
      case ColumnSource::description:
        return features.description(values);
      case ColumnSource::trackType:
        return features.trackType(i);
      case ColumnSource::trackDescription:
        return features.trackDescription(i);
      case ColumnSource::field:
        break;
    }
    return {};
  }

  // Creates the layer's fields and returns their indexes in the layer, in column order.
  std::vector<int> createFields(OGRLayer& layer, const TargetLayer& target,
                                const NetworkFeatures& features, const FieldTypes& types,
                                const GdalMessages& messages) {
    std::vector<int> widths =
        format_.dbfFieldNames ? dbfWidths(target, features) : std::vector<int>{};
    std::vector<int> indexes;
    for (size_t c = 0; c < target.columns.size(); ++c) {
      const Column& column = target.columns[c];
      OGRFieldDefn definition(column.name.c_str(), types.typeOf(column.kind));
      if (column.kind == FieldKind::boolean && types.holdsBoolean) {
        definition.SetSubType(OFSTBoolean);
      }
      if (format_.dbfFieldNames) definition.SetWidth(widths[c]);
      if (layer.CreateField(&definition) != OGRERR_NONE) {
        failGdal(messages, "field " + column.name + " not created");
      }
      int index = layer.GetLayerDefn()->GetFieldIndex(column.name.c_str());
      if (index < 0) failGdal(messages, "field " + column.name + " not found after creating it");
      indexes.push_back(index);
    }
    return indexes;
  }

  // A .dbf field has a fixed width: the widest value a field takes, so that nothing is cut.
  // GDAL reads a number field back by its width: under 10 digits as Integer, 10 to 18 as
  // Integer64, wider as Real; so codes take at least 10, and the other integers only what
  // their values need. A layer of a .dbf holds one network layer, so its columns are that
  // layer's fields.
  std::vector<int> dbfWidths(const TargetLayer& target, const NetworkFeatures& features) {
    constexpr int kInteger64Width = 10;
    FeatureSource source(features, target.layers.front(), texts_);
    const LayerSchema& schema = source.schema();
    std::vector<int> widths;
    for (const LayerField& field : schema.fields) {
      widths.push_back(field.kind == FieldKind::integer64 ? kInteger64Width : 1);
    }
    std::vector<FieldValue> values;
    for (size_t i = 0; i < source.count(); ++i) {
      source.values(i, values);
      for (size_t f = 0; f < values.size(); ++f) {
        const LayerField& field = schema.fields[f];
        size_t width = field.kind == FieldKind::text ? texts_.utf8(field, values[f].text).size()
                       : field.kind == FieldKind::boolean ? 1
                                                          : std::to_string(values[f].number).size();
        widths[f] = std::max(widths[f], static_cast<int>(width));
      }
    }
    return widths;
  }

  // QGIS's table of styles in a GeoPackage: each layer's QML and SLD, its default style, so
  // that QGIS opens the layers styled with a legend by class.
  static void writeLayerStyles(GDALDataset& dataSet, const std::vector<TargetLayer>& targets,
                               const GdalMessages& messages) {
    OGRLayer* table = dataSet.CreateLayer("layer_styles", nullptr, wkbNone, nullptr);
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
        failGdal(messages, std::string("field ") + column.name + " of layer_styles not created");
      }
    }
    for (const TargetLayer& target : targets) {
      OGRLayer* written = dataSet.GetLayerByName(target.name.c_str());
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

  GdalFormat format_;
  WriteOptions options_;
  OgrFieldTexts texts_;
  std::vector<std::string> warnings_;
  // The shared styles by name, for a format that writes them in each feature.
  std::unordered_map<std::string, std::string> featureStyles_ = [] {
    std::unordered_map<std::string, std::string> styles;
    for (auto& [name, style] : sharedFeatureStyles()) styles.emplace(name, style);
    return styles;
  }();
};

}  // namespace

std::unique_ptr<NetworkWriter> makeGdalNetworkWriter(GdalFormat format, WriteOptions options) {
  return std::make_unique<GdalNetworkWriter>(std::move(format), std::move(options));
}

}  // namespace railconv
