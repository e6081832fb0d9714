#include "gis/gdal_network_writer.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "gis/export_failure.h"
#include "gis/field_text.h"
#include "gis/gdal_messages.h"
#include "gis/network_layers.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

// Drivers whose data sets hold one layer each, with the extension of their files.
struct OneLayerDriver {
  std::string_view driver;
  std::string_view extension;
};
constexpr std::array<OneLayerDriver, 6> kOneLayerDrivers{{
    {"ESRI Shapefile", "shp"},
    {"GeoJSON", "geojson"},
    {"GeoJSONSeq", "geojsonl"},
    {"FlatGeobuf", "fgb"},
    {"CSV", "csv"},
    {"MapInfo File", "tab"},
}};

bool isDriver(const std::string& name, std::string_view driver) {
  return EQUAL(name.c_str(), std::string(driver).c_str());
}

// Options as GDAL takes them, released with the object.
class GdalOptions {
 public:
  GdalOptions() = default;
  ~GdalOptions() { CSLDestroy(list_); }
  GdalOptions(const GdalOptions&) = delete;
  GdalOptions& operator=(const GdalOptions&) = delete;
  void set(const char* name, const char* value) { list_ = CSLSetNameValue(list_, name, value); }
  char** list() const { return list_; }

 private:
  char** list_ = nullptr;
};

[[noreturn]] void failGdal(const GdalMessages& messages, const std::string& fallback) {
  throw ExportFailure(kOutputRefusedStatus, "GDAL: " + messages.failure(fallback));
}

// What a layer of the network becomes in one driver.
struct LayerTarget {
  const LayerSchema* schema;
  std::string layerName;  // GPX's own layer names, or the network's
};

std::vector<LayerTarget> layerTargets(const std::string& driver) {
  std::vector<LayerTarget> targets;
  if (isDriver(driver, "GPX")) {
    targets.push_back({&layerSchema(NetworkLayer::stations), "waypoints"});
    targets.push_back({&layerSchema(NetworkLayer::routes), "tracks"});
    return targets;
  }
  for (const LayerSchema& schema : networkLayerSchemas()) {
    targets.push_back({&schema, std::string(schema.name)});
  }
  return targets;
}

OGRwkbGeometryType geometryType(LayerGeometry geometry) {
  switch (geometry) {
    case LayerGeometry::point:
      return wkbPoint;
    case LayerGeometry::lineString:
      return wkbLineString;
    case LayerGeometry::multiLineString:
      return wkbMultiLineString;
  }
  return wkbUnknown;
}

OGRFieldType fieldType(FieldKind kind) {
  switch (kind) {
    case FieldKind::integer:
    case FieldKind::boolean:
      return OFTInteger;
    case FieldKind::integer64:
      return OFTInteger64;
    case FieldKind::text:
      return OFTString;
  }
  return OFTString;
}

// The field types a driver can create. A driver without 64-bit integers (MapInfo) gets codes
// as reals, exact to 2^53, which covers every code a 10-column field holds.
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
    if (kind == FieldKind::integer64 && !holdsInteger64) return OFTReal;
    return fieldType(kind);
  }
  bool holdsInteger64 = true;
  bool holdsBoolean = false;
};

// The values of one feature in the order of its layer's fields. Texts are UTF-8 already.
struct FieldValue {
  int64_t number = 0;
  std::string text;
};

// The features of one layer, built one at a time for the driver.
class FeatureSource {
 public:
  FeatureSource(const NetworkFeatures& features, NetworkLayer layer)
      : features_(features), layer_(layer) {}

  size_t count() const {
    switch (layer_) {
      case NetworkLayer::stations:
        return features_.stations.size();
      case NetworkLayer::routes:
        return features_.routes.size();
      case NetworkLayer::lines:
        return features_.lines.size();
      case NetworkLayer::links:
        return features_.links.size();
    }
    return 0;
  }

  void values(size_t i, std::vector<FieldValue>& out) const {
    out.clear();
    auto number = [&out](int64_t value) { out.push_back({value, {}}); };
    auto text = [&out, this](const std::string& shiftJis) {
      out.push_back({0, names_.utf8(shiftJis)});
    };
    // The name railconv gives the track file where file names are UTF-8.
    auto fileName = [&out, this](const std::string& shiftJis) {
      out.push_back({0, fileNames_.utf8(shiftJis)});
    };
    switch (layer_) {
      case NetworkLayer::stations: {
        const StationFeature& station = features_.stations[i];
        number(station.code);
        text(station.name);
        number(station.inLedger ? 1 : 0);
        return;
      }
      case NetworkLayer::routes: {
        const RouteFeature& route = features_.routes[i];
        number(route.code);
        number(route.kind);
        text(route.name);
        fileName(route.trackFile);
        number(route.lines);
        number(route.segments);
        return;
      }
      case NetworkLayer::lines: {
        const LineFeature& line = features_.lines[i];
        number(line.routeCode);
        number(line.fileRouteCode);
        number(line.segments);
        return;
      }
      case NetworkLayer::links: {
        const LinkFeature& link = features_.links[i];
        number(link.keyA);
        number(link.keyB);
        number(link.points);
        return;
      }
    }
  }

  // Nothing for a feature without positions (a route whose references matched no link, a
  // link of no points): an empty geometry, which some drivers drop with the feature.
  std::unique_ptr<OGRGeometry> geometry(size_t i) const {
    std::unique_ptr<OGRGeometry> shape = shapeOf(i);
    if (shape && shape->IsEmpty()) return nullptr;
    return shape;
  }

 private:
  std::unique_ptr<OGRGeometry> shapeOf(size_t i) const {
    switch (layer_) {
      case NetworkLayer::stations: {
        const LonLat& at = features_.stations[i].position;
        return std::make_unique<OGRPoint>(at.lon, at.lat);
      }
      case NetworkLayer::routes:
        return multiLine(features_.routes[i].parts);
      case NetworkLayer::lines:
        return multiLine(features_.lines[i].parts);
      case NetworkLayer::links:
        return line(features_.links[i].line);
    }
    return nullptr;
  }

  static std::unique_ptr<OGRLineString> line(const Polyline& points) {
    auto geometry = std::make_unique<OGRLineString>();
    geometry->setNumPoints(static_cast<int>(points.size()), false);
    for (size_t i = 0; i < points.size(); ++i) {
      geometry->setPoint(static_cast<int>(i), points[i].lon, points[i].lat);
    }
    return geometry;
  }

  // A segment whose link has no points adds no part: a line of no points is no line.
  static std::unique_ptr<OGRMultiLineString> multiLine(const std::vector<Polyline>& parts) {
    auto geometry = std::make_unique<OGRMultiLineString>();
    for (const Polyline& part : parts) {
      if (!part.empty()) geometry->addGeometryDirectly(line(part).release());
    }
    return geometry;
  }

  const NetworkFeatures& features_;
  NetworkLayer layer_;
  // As the console shows names ("?"), and as railconv names files ("_", which no shell takes
  // for a pattern); one converter each for all of the layer.
  mutable FieldText names_{"?"};
  mutable FieldText fileNames_{"_"};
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

class GdalNetworkWriter : public NetworkWriter {
 public:
  explicit GdalNetworkWriter(GdalFormat format) : format_(std::move(format)) {}

  std::vector<WrittenLayer> write(const NetworkFeatures& features, const OutputCrs& crs,
                                  const fs::path& target, ProgressReport& progress) override {
    GdalMessages messages;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format_.driver.c_str());
    if (driver == nullptr) failGdal(messages, "no driver named " + format_.driver);
    OGRSpatialReference srs;
    if (srs.importFromEPSG(crs.epsg) != OGRERR_NONE) {
      failGdal(messages, "no CRS EPSG:" + std::to_string(crs.epsg));
    }
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    FeatureCounter counter(featureTotal(features), progress);
    std::vector<WrittenLayer> written;
    std::vector<LayerTarget> targets = layerTargets(format_.driver);
    if (format_.placement == LayerPlacement::oneDataSet) {
      GDALDatasetUniquePtr dataSet = createDataSet(*driver, target, messages);
      bool inTransaction = dataSet->TestCapability(ODsCTransactions) &&
                           dataSet->StartTransaction(FALSE) == OGRERR_NONE;
      for (const LayerTarget& layer : targets) {
        written.push_back(writeLayer(*dataSet, layer, features, srs, counter, messages));
      }
      if (inTransaction && dataSet->CommitTransaction() != OGRERR_NONE) {
        failGdal(messages, "the transaction did not commit");
      }
      closeDataSet(std::move(dataSet), messages);
    } else {
      std::error_code error;
      if (!fs::create_directory(target, error)) {
        throw ExportFailure(kOutputRefusedStatus, "cannot make the folder: " + error.message());
      }
      for (const LayerTarget& layer : targets) {
        fs::path file = target / (layer.layerName + "." + format_.layerFileExtension);
        GDALDatasetUniquePtr dataSet = createDataSet(*driver, file, messages);
        written.push_back(writeLayer(*dataSet, layer, features, srs, counter, messages));
        closeDataSet(std::move(dataSet), messages);
      }
    }
    warnings_ = messages.warnings();
    counter.report();
    return written;
  }

  std::vector<std::string> warnings() const override { return warnings_; }

 private:
  GDALDatasetUniquePtr createDataSet(GDALDriver& driver, const fs::path& path,
                                     const GdalMessages& messages) {
    GdalOptions options;
    // GPX keeps the fields it has no element for in <extensions>.
    if (isDriver(format_.driver, "GPX")) options.set("GPX_USE_EXTENSIONS", "YES");
    GDALDatasetUniquePtr dataSet(driver.Create(path.c_str(), 0, 0, 0, GDT_Unknown, options.list()));
    if (!dataSet) failGdal(messages, "the driver did not create the data set");
    return dataSet;
  }

  // Closing writes what the driver held back; a refusal then (a full disk) is a failure too.
  static void closeDataSet(GDALDatasetUniquePtr dataSet, const GdalMessages& messages) {
    dataSet.reset();
    if (messages.failed()) failGdal(messages, "");
  }

  WrittenLayer writeLayer(GDALDataset& dataSet, const LayerTarget& target,
                          const NetworkFeatures& features, OGRSpatialReference& srs,
                          FeatureCounter& counter, const GdalMessages& messages) {
    const LayerSchema& schema = *target.schema;
    FeatureSource source(features, schema.layer);
    GdalOptions options;
    bool shapefile = isDriver(format_.driver, "ESRI Shapefile");
    if (shapefile) options.set("ENCODING", "UTF-8");
    if (isDriver(format_.driver, "CSV")) options.set("GEOMETRY", "AS_WKT");
    // Coordinates as exact as the doubles they are: GeoJSONSeq would round them to 7 decimals.
    if (isDriver(format_.driver, "GeoJSONSeq")) options.set("COORDINATE_PRECISION", "15");
    // A spatial index would store the features in spatial order, not in the network's.
    if (isDriver(format_.driver, "FlatGeobuf")) options.set("SPATIAL_INDEX", "NO");
    OGRLayer* layer = dataSet.CreateLayer(target.layerName.c_str(), &srs,
                                          geometryType(schema.geometry), options.list());
    if (layer == nullptr) failGdal(messages, "layer " + target.layerName + " not created");
    std::vector<int> fieldIndex =
        createFields(*layer, schema, source, FieldTypes(*dataSet.GetDriver()), shapefile, messages);

    OGRFeature feature(layer->GetLayerDefn());
    std::vector<FieldValue> values;
    size_t count = source.count();
    WrittenLayer written{target.layerName, 0, 0};
    // FlatGeobuf (GDAL 3.6) drops a feature without geometry and says nothing; it is left out
    // here, and counted, so that the summary tells what the file holds.
    bool holdsNoGeometry = !isDriver(format_.driver, "FlatGeobuf");
    for (size_t i = 0; i < count; ++i) {
      std::unique_ptr<OGRGeometry> geometry = source.geometry(i);
      if (!geometry && !holdsNoGeometry) {
        ++written.leftOut;
        counter.add();
        continue;
      }
      source.values(i, values);
      for (size_t f = 0; f < values.size(); ++f) {
        if (schema.fields[f].kind == FieldKind::text) {
          feature.SetField(fieldIndex[f], values[f].text.c_str());
        } else {
          feature.SetField(fieldIndex[f], static_cast<GIntBig>(values[f].number));
        }
      }
      feature.SetGeometryDirectly(geometry.release());
      feature.SetFID(OGRNullFID);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) {
        failGdal(messages,
                 "feature " + std::to_string(i + 1) + " of " + target.layerName + " not written");
      }
      ++written.features;
      counter.add();
    }
    return written;
  }

  // Creates the layer's fields and returns their indexes in the layer, in schema order.
  static std::vector<int> createFields(OGRLayer& layer, const LayerSchema& schema,
                                       const FeatureSource& source, const FieldTypes& types,
                                       bool shapefile, const GdalMessages& messages) {
    std::vector<int> widths = shapefile ? dbfWidths(schema, source) : std::vector<int>{};
    std::vector<int> indexes;
    for (size_t f = 0; f < schema.fields.size(); ++f) {
      const LayerField& field = schema.fields[f];
      std::string name(shapefile ? field.shapefileName : field.name);
      OGRFieldDefn definition(name.c_str(), types.typeOf(field.kind));
      if (field.kind == FieldKind::boolean && types.holdsBoolean) {
        definition.SetSubType(OFSTBoolean);
      }
      if (shapefile) definition.SetWidth(widths[f]);
      if (layer.CreateField(&definition) != OGRERR_NONE) {
        failGdal(messages, "field " + name + " not created");
      }
      int index = layer.GetLayerDefn()->GetFieldIndex(name.c_str());
      if (index < 0) failGdal(messages, "field " + name + " not found after creating it");
      indexes.push_back(index);
    }
    return indexes;
  }

  // A .dbf field has a fixed width: the widest value a field takes, so that nothing is cut.
  static std::vector<int> dbfWidths(const LayerSchema& schema, const FeatureSource& source) {
    constexpr int kIntegerWidth = 11;    // -2147483648
    constexpr int kInteger64Width = 20;  // -9223372036854775808
    std::vector<int> widths;
    for (const LayerField& field : schema.fields) {
      widths.push_back(field.kind == FieldKind::integer64 ? kInteger64Width
                       : field.kind == FieldKind::boolean ? 1
                                                          : kIntegerWidth);
    }
    std::vector<FieldValue> values;
    for (size_t f = 0; f < schema.fields.size(); ++f) {
      if (schema.fields[f].kind == FieldKind::text) widths[f] = 1;
    }
    for (size_t i = 0; i < source.count(); ++i) {
      source.values(i, values);
      for (size_t f = 0; f < values.size(); ++f) {
        if (schema.fields[f].kind != FieldKind::text) continue;
        widths[f] = std::max(widths[f], static_cast<int>(values[f].text.size()));
      }
    }
    return widths;
  }

  GdalFormat format_;
  std::vector<std::string> warnings_;
};

}  // namespace

GdalFormat gdalFormatFor(const std::string& driverName) {
  GdalFormat format{driverName, LayerPlacement::oneDataSet, ""};
  for (const OneLayerDriver& oneLayer : kOneLayerDrivers) {
    if (isDriver(driverName, oneLayer.driver)) {
      format.driver = std::string(oneLayer.driver);
      format.placement = LayerPlacement::dataSetPerLayer;
      format.layerFileExtension = std::string(oneLayer.extension);
    }
  }
  return format;
}

std::unique_ptr<NetworkWriter> makeGdalNetworkWriter(GdalFormat format) {
  return std::make_unique<GdalNetworkWriter>(std::move(format));
}

}  // namespace railconv
