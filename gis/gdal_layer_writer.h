// One layer as a GDAL driver gets it (gis/target_layers.h): the layer created in a data set,
// its fields made for the driver's types, and the features written, each with its values, its
// geometry and its style. One for all of an export, so that the text converters are made once.
#pragma once

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "features/format_row.h"
#include "features/network_writer.h"
#include "gis/feature_source.h"
#include "gis/gdal_messages.h"
#include "gis/ogr_network_features.h"
#include "gis/target_layers.h"

namespace railconv {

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

// The field types a driver can create. A driver without 64-bit integers (KML, MapInfo) gets
// codes as texts: its reals are 32-bit in KML readers (exact only to 16,777,216), and a text
// keeps every digit of a 10-column code.
struct FieldTypes {
  explicit FieldTypes(GDALDriver& driver);
  OGRFieldType typeOf(FieldKind kind) const;
  bool holdsInteger64 = true;
  bool holdsBoolean = false;
};

class GdalLayerWriter {
 public:
  GdalLayerWriter(const GdalFormat& format, const WriteOptions& options);

  // Writes the features of the target's network layers and returns them as written, one
  // entry a network layer.
  std::vector<WrittenLayer> writeLayer(GDALDataset& dataSet, const TargetLayer& target,
                                       const NetworkFeatures& features, OGRSpatialReference& srs,
                                       FeatureCounter& counter, const GdalMessages& messages);

 private:
  // Where a feature's columns go: each column's field in the OGR layer, and the schema field
  // it takes (-1: none).
  struct ColumnPlaces {
    const std::vector<int>& fieldIndex;
    const std::vector<int>& fieldOfColumn;
  };

  OGRLayer* createLayer(GDALDataset& dataSet, const TargetLayer& target, OGRSpatialReference& srs,
                        const GdalMessages& messages);
  // Sets the columns of feature `i` of `source`, whose schema values are `values`, and its
  // style.
  void setColumns(OGRFeature& feature, const std::vector<Column>& columns, ColumnPlaces places,
                  const FeatureSource& source, size_t i, const std::vector<FieldValue>& values);
  std::string textFor(const std::string& text) const;
  static std::string columnText(ColumnSource source, const FeatureSource& features, size_t i,
                                const std::vector<FieldValue>& values);
  std::vector<int> createFields(OGRLayer& layer, const TargetLayer& target,
                                const NetworkFeatures& features, const FieldTypes& types,
                                const GdalMessages& messages);
  std::vector<int> dbfWidths(const TargetLayer& target, const NetworkFeatures& features);

  const GdalFormat& format_;
  const WriteOptions& options_;
  OgrFieldTexts texts_;
  // The shared styles by name, for a format that writes them in each feature.
  std::unordered_map<std::string, std::string> featureStyles_;
};

}  // namespace railconv
