#include "gdal_driver/network_data_set.h"

#include <cpl_error.h>

#include <exception>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "features/line_geometry.h"
#include "features/network_collector.h"
#include "features/network_layers.h"
#include "gdal_driver/row_layer.h"
#include "gdal_driver/vsi_file_system.h"
#include "gis/field_text.h"
#include "network/datum.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

using SharedFeatures = std::shared_ptr<const NetworkFeatures>;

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

std::unique_ptr<OGRLineString> lineOf(std::span<const LonLat> points) {
  auto line = std::make_unique<OGRLineString>();
  line->setNumPoints(static_cast<int>(points.size()), false);
  for (size_t i = 0; i < points.size(); ++i) {
    line->setPoint(static_cast<int>(i), points[i].lon, points[i].lat);
  }
  return line;
}

// As the export writes them: a segment whose link draws no line adds no part, and a feature
// without a line has no geometry.
std::unique_ptr<OGRGeometry> multiLineOf(const NetworkFeatures& features,
                                         const std::vector<PointRange>& parts) {
  auto lines = std::make_unique<OGRMultiLineString>();
  for (PointRange range : parts) {
    std::span<const LonLat> part = features.positions(range);
    if (drawsALine(part)) lines->addGeometryDirectly(lineOf(part).release());
  }
  if (lines->IsEmpty()) return nullptr;
  return lines;
}

void extendByLine(std::optional<OGREnvelope>& envelope, std::span<const LonLat> line) {
  for (const LonLat& at : line) extendEnvelope(envelope, at.lon, at.lat);
}

// One of the four layers: its fields are the export's, by name, in the export's order.
class NetworkLayerOfFile final : public RowLayer {
 public:
  NetworkLayerOfFile(SharedFeatures features, const LayerSchema& schema,
                     const OGRSpatialReference& srs)
      : RowLayer(std::string(schema.name).c_str(), geometryType(schema.geometry), &srs),
        features_(std::move(features)),
        schema_(schema) {
    for (const LayerField& field : schema.fields) {
      addField(std::string(field.name).c_str(), fieldType(field.kind),
               field.kind == FieldKind::boolean ? OFSTBoolean : OFSTNone);
    }
  }

 protected:
  int64_t rowCount() const override {
    switch (schema_.layer) {
      case NetworkLayer::stations:
        return static_cast<int64_t>(features_->stations.size());
      case NetworkLayer::routes:
        return static_cast<int64_t>(features_->routes.size());
      case NetworkLayer::lines:
        return static_cast<int64_t>(features_->lines.size());
      case NetworkLayer::links:
        return static_cast<int64_t>(features_->links.size());
    }
    return 0;
  }

  void fillFeature(int64_t row, OGRFeature& feature) override {
    size_t i = static_cast<size_t>(row);
    for (size_t f = 0; f < schema_.fields.size(); ++f) {
      setField(feature, static_cast<int>(f), schema_.fields[f].name, i);
    }
    feature.SetGeometryDirectly(geometryOf(i).release());
  }

  // From the features' positions: no geometry needs to be built for ogrinfo's summary.
  std::optional<OGREnvelope> extentOfAllRows() override {
    std::optional<OGREnvelope> envelope;
    switch (schema_.layer) {
      case NetworkLayer::stations:
        for (const StationFeature& station : features_->stations) {
          extendEnvelope(envelope, station.position.lon, station.position.lat);
        }
        break;
      case NetworkLayer::routes:
        for (const RouteFeature& route : features_->routes) {
          for (PointRange part : route.parts) extendByLine(envelope, features_->positions(part));
        }
        break;
      case NetworkLayer::lines:
        for (const LineFeature& line : features_->lines) {
          for (PointRange part : line.parts) extendByLine(envelope, features_->positions(part));
        }
        break;
      case NetworkLayer::links:
        for (const LinkFeature& link : features_->links) {
          extendByLine(envelope, features_->positions(link.line));
        }
        break;
    }
    return envelope;
  }

 private:
  std::unique_ptr<OGRGeometry> geometryOf(size_t i) const {
    switch (schema_.layer) {
      case NetworkLayer::stations: {
        const LonLat& at = features_->stations[i].position;
        return std::make_unique<OGRPoint>(at.lon, at.lat);
      }
      case NetworkLayer::routes:
        return multiLineOf(*features_, features_->routes[i].parts);
      case NetworkLayer::lines:
        return multiLineOf(*features_, features_->lines[i].parts);
      case NetworkLayer::links: {
        std::span<const LonLat> line = features_->positions(features_->links[i].line);
        if (!drawsALine(line)) return nullptr;
        return lineOf(line);
      }
    }
    return nullptr;
  }

  // The value of the field `name` of feature `i`; a field this driver does not know stays
  // unset, which the comparison with the export shows at once.
  void setField(OGRFeature& feature, int index, std::string_view name, size_t i) {
    auto number = [&](int64_t value) { feature.SetField(index, static_cast<GIntBig>(value)); };
    auto text = [&](FieldText& converter, const std::string& shiftJis) {
      feature.SetField(index, converter.utf8(shiftJis).c_str());
    };
    switch (schema_.layer) {
      case NetworkLayer::stations: {
        const StationFeature& station = features_->stations[i];
        if (name == "code") number(station.code);
        if (name == "name") text(names_, station.name);
        if (name == "in_ledger") number(station.inLedger ? 1 : 0);
        return;
      }
      case NetworkLayer::routes: {
        const RouteFeature& route = features_->routes[i];
        if (name == "code") number(route.code);
        if (name == "kind") number(route.kind);
        if (name == "name") text(names_, route.name);
        if (name == "track_file") text(fileNames_, route.trackFile);
        if (name == "in_ledger") number(route.inLedger ? 1 : 0);
        if (name == "lines") number(route.lines);
        if (name == "segments") number(route.segments);
        return;
      }
      case NetworkLayer::lines: {
        const LineFeature& line = features_->lines[i];
        if (name == "route_code") number(line.routeCode);
        if (name == "file_route_code") number(line.fileRouteCode);
        if (name == "segments") number(line.segments);
        return;
      }
      case NetworkLayer::links: {
        const LinkFeature& link = features_->links[i];
        if (name == "key_a") number(link.keyA);
        if (name == "key_b") number(link.keyB);
        if (name == "points") number(link.points);
        return;
      }
    }
  }

  SharedFeatures features_;
  const LayerSchema& schema_;
  // By the export's text rules: names as people read them, track file names as railconv
  // names the files.
  FieldText names_{TextRule::name};
  FieldText fileNames_{TextRule::fileName};
};

class NetworkDataSet final : public GDALDataset {
 public:
  NetworkDataSet(const std::string& path, SharedFeatures features) {
    SetDescription(path.c_str());
    srs_.importFromEPSG(epsgOfDatum(features->datum));
    srs_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    for (const LayerSchema& schema : networkLayerSchemas()) {
      layers_.push_back(std::make_unique<NetworkLayerOfFile>(features, schema, srs_));
    }
  }

  int GetLayerCount() override { return static_cast<int>(layers_.size()); }
  OGRLayer* GetLayer(int index) override {
    if (index < 0 || index >= GetLayerCount()) return nullptr;
    return layers_[static_cast<size_t>(index)].get();
  }
  int TestCapability(const char*) override { return FALSE; }

 private:
  OGRSpatialReference srs_;
  std::vector<std::unique_ptr<NetworkLayerOfFile>> layers_;
};

// The capacity stop as railconv-export words it, with railconv's name.
std::string capacityLine(const CapacityLimit& limit, const std::string& path) {
  VsiFileSystem files;
  return "railconv: " + files.pathForMessages(path) +
         ": stopped at a capacity limit: " + std::string(limit.text) + " " +
         std::to_string(limit.value);
}

}  // namespace

std::unique_ptr<GDALDataset> openRailwayDataFile(const std::string& path,
                                                 std::optional<Datum> datum) {
  try {
    VsiFileSystem files;
    std::shared_ptr<NetworkFeatures> features;
    const RunOutcome stop = runToOutcome(
        [&] { features = std::make_shared<NetworkFeatures>(collectNetworkFeatures(files, path)); });
    if (stop.failure) {
      CPLError(CE_Failure, CPLE_OpenFailed, "%s", stop.failure->line().c_str());
    } else if (stop.capacityLimit) {
      CPLError(CE_Failure, CPLE_OpenFailed, "%s", capacityLine(*stop.capacityLimit, path).c_str());
    } else {
      if (datum) features->datum = *datum;
      return std::make_unique<NetworkDataSet>(path, std::move(features));
    }
  } catch (const std::bad_alloc&) {
    CPLError(CE_Failure, CPLE_OutOfMemory, "%s: out of memory", path.c_str());
  } catch (const std::exception& other) {
    // Nothing may leave the driver into GDAL's C interface.
    CPLError(CE_Failure, CPLE_AppDefined, "%s: %s", path.c_str(), other.what());
  }
  return nullptr;
}

}  // namespace railconv
