// The features of one network layer as the GDAL writer hands them to a driver: their field
// values through the layer schema, one feature at a time, and the texts some formats ask for
// beside the fields (KML's placemark name and description, GPX's track type and description,
// the name of a feature's shared style).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "features/network_features.h"
#include "features/network_layers.h"
#include "gis/ogr_network_features.h"
#include "textio/field_text.h"

namespace railconv {

class FeatureSource {
 public:
  FeatureSource(const NetworkFeatures& features, NetworkLayer layer, OgrFieldTexts& texts);

  NetworkLayer layer() const { return layer_; }
  const LayerSchema& schema() const { return schema_; }
  size_t count() const { return featureCount(features_, layer_); }

  // The values of feature `i`, in the order of the schema's fields.
  void values(size_t i, std::vector<FieldValue>& out) const;

  // A placemark's name where the layer has no label of its own: a line as its track file's
  // route name and its own route code, a link as its two keys.
  std::string title(size_t i) const;
  // Every field as "name: value", one a line of HTML, as Google Earth shows a description.
  std::string description(const std::vector<FieldValue>& values) const;
  // GPX's own elements of a track: the kind as its type, the code and kind as its description.
  std::string trackType(size_t i) const;
  std::string trackDescription(size_t i) const;
  // The name of the shared style the feature takes.
  std::string styleName(size_t i) const;

 private:
  const RouteFeature* routeCoded(int64_t code) const;

  const NetworkFeatures& features_;
  NetworkLayer layer_;
  const LayerSchema& schema_;
  OgrFieldTexts& texts_;
  mutable FieldText names_{TextRule::name};
  mutable std::unordered_map<int64_t, size_t> routeOfCode_;  // the first route of a code
};

}  // namespace railconv
