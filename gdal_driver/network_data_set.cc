/*
 * Reads a railway data file completely into one set of features and presents it to GDAL as a data
 * set with a layer for each schema. openRailwayDataFile settles the datum, collects the features
 * and either builds the data set or reports through CPLError and returns null. The layers share
 * ownership of the immutable features and build OGR features from them row by row when asked.
 * Nothing is read from the file again once the data set exists.
 */
#include "gdal_driver/network_data_set.h"

#include <cpl_error.h>

#include <exception>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "features/capacity_stop_text.h"
#include "features/network_collector.h"
#include "features/network_layers.h"
#include "gdal_driver/row_layer.h"
#include "gdal_driver/vsi_file_system.h"
#include "gis/ogr_network_features.h"
#include "network/datum.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

using SharedFeatures = std::shared_ptr<const NetworkFeatures>;

// A line without positions leaves the envelope as it was, so an empty optional stays empty.
void extendByLine(std::optional<OGREnvelope>& envelope, std::span<const LonLat> line) {
  for (const LonLat& at : line) extendEnvelope(envelope, at.lon, at.lat);
}

// One of the four layers: its fields are the export's, by name, in the export's order.
class NetworkLayerOfFile final : public RowLayer {
 public:
  NetworkLayerOfFile(SharedFeatures features, const LayerSchema& schema,
                     const OGRSpatialReference& srs)
      : RowLayer(std::string(schema.name).c_str(), ogrGeometryType(schema.geometry), &srs),
        features_(std::move(features)),
        schema_(schema),
        geometries_(*features_, std::nullopt) {
    // Fields are added in schema order because fillFeature uses the schema position as the OGR
    // field index. GDAL has no separate boolean type, so booleans are marked by subtype.
    for (const LayerField& field : schema.fields) {
      addField(std::string(field.name).c_str(), ogrFieldType(field.kind),
               field.kind == FieldKind::boolean ? OFSTBoolean : OFSTNone);
    }
  }

 protected:
  int64_t rowCount() const override {
    return static_cast<int64_t>(featureCount(*features_, schema_.layer));
  }

  // As the export writes them, from the same schema and geometries.
  void fillFeature(int64_t row, OGRFeature& feature) override {
    size_t i = static_cast<size_t>(row);
    for (size_t f = 0; f < schema_.fields.size(); ++f) {
      const LayerField& field = schema_.fields[f];
      texts_.set(feature, static_cast<int>(f), field, field.read(*features_, i));
    }
    // SetGeometryDirectly takes ownership of the pointer, hence release(); keeping it in the
    // unique_ptr as well would delete the geometry twice.
    feature.SetGeometryDirectly(geometries_.geometry(schema_.layer, i).release());
  }

  // From the features' positions: no geometry needs to be built for ogrinfo's summary.
  std::optional<OGREnvelope> extentOfAllRows() override {
    // Stays empty when the layer has no positions, which differs from an envelope around the point
    // 0, 0.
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
  // Declared before geometries_, which is constructed from *features_; members are initialised in
  // declaration order.
  SharedFeatures features_;
  // A reference, not a copy: the schema must outlive the layer.
  const LayerSchema& schema_;
  OgrGeometries geometries_;
  OgrFieldTexts texts_;
};

class NetworkDataSet final : public GDALDataset {
 public:
  // The spatial reference is set up completely before the loop, since each layer's constructor
  // receives it.
  NetworkDataSet(const std::string& path, SharedFeatures features) {
    SetDescription(path.c_str());
    srs_.importFromEPSG(epsgOfDatum(features->datum));
    // Positions are given as longitude, then latitude. Without this, GDAL 3 would follow the axis
    // order of the EPSG definition, which is latitude first for geographic systems.
    srs_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    for (const LayerSchema& schema : networkLayerSchemas()) {
      layers_.push_back(std::make_unique<NetworkLayerOfFile>(features, schema, srs_));
    }
  }

  int GetLayerCount() override { return static_cast<int>(layers_.size()); }
  // The data set keeps ownership of the returned layer. With four layers, indexes 0 to 3 are
  // valid, and -1 or 4 gives null.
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
  return "railconv: " + capacityStopText(files.pathForMessages(path), limit);
}

}  // namespace

std::unique_ptr<GDALDataset> openRailwayDataFile(const std::string& path,
                                                 std::optional<Datum> stated) {
  try {
    VsiFileSystem files;
    const Datum datum = datumOfRailwayDataFile(path, stated);
    std::shared_ptr<NetworkFeatures> features;
    // The features pointer is assigned only if collecting returns normally; after a stop it is
    // still null, so the outcome must be checked before it is used.
    const RunOutcome stop = runToOutcome([&] {
      features = std::make_shared<NetworkFeatures>(collectNetworkFeatures(files, path, datum));
    });
    if (stop.failure) {
      CPLError(CE_Failure, CPLE_OpenFailed, "%s", stop.failure->line().c_str());
    } else if (stop.capacityLimit) {
      CPLError(CE_Failure, CPLE_OpenFailed, "%s", capacityLine(*stop.capacityLimit, path).c_str());
    } else {
      // Built inside the try block, so an exception from constructing the data set or its layers
      // also becomes a CPLError and a null result.
      return std::make_unique<NetworkDataSet>(path, std::move(features));
    }
  } catch (const std::bad_alloc&) {
    // Must come before the std::exception handler, which would otherwise catch bad_alloc too and
    // report it as CPLE_AppDefined.
    CPLError(CE_Failure, CPLE_OutOfMemory, "%s: out of memory", path.c_str());
  } catch (const std::exception& other) {
    // Nothing may leave the driver into GDAL's C interface.
    CPLError(CE_Failure, CPLE_AppDefined, "%s: %s", path.c_str(), other.what());
  }
  return nullptr;
}

}  // namespace railconv
