// The network's features as OGR features: the geometry and the field values of feature i of a
// layer, as the export writes them and the GDAL plugin reads them, built in one place from the
// layer schema (features/network_layers.h).
#pragma once

#include <ogr_feature.h>
#include <ogr_geometry.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "features/network_features.h"
#include "features/network_layers.h"
#include "textio/field_text.h"

namespace railconv {

OGRwkbGeometryType ogrGeometryType(LayerGeometry geometry);
// The OGR type of a field kind where the format has every type (a boolean is an Integer of
// subtype Boolean).
OGRFieldType ogrFieldType(FieldKind kind);

// The geometries of the features, with coordinates rounded to `decimals` when given.
// A part with fewer than two distinct points (after rounding) or with a position that is not
// on the globe (features/japan_area.h) is left out of its MultiLineString; a station or a link
// without such a line or position has no geometry: nullptr.
class OgrGeometries {
 public:
  OgrGeometries(const NetworkFeatures& features, std::optional<int> decimals);

  std::unique_ptr<OGRGeometry> geometry(NetworkLayer layer, size_t index) const;

 private:
  std::unique_ptr<OGRLineString> line(std::span<const LonLat> points) const;
  std::unique_ptr<OGRMultiLineString> multiLine(const std::vector<PointRange>& parts) const;
  LonLat rounded(LonLat at) const;

  const NetworkFeatures& features_;
  std::optional<double> scale_;  // 10^decimals
  mutable Polyline rounded_;
  mutable std::vector<OGRRawPoint> raw_;
};

// Field values in UTF-8 for OGR: names by the one rule for names (control characters as
// U+FFFD, "?" for what does not convert, as the console shows it), track files as railconv
// names them. One converter each for all of an export.
class OgrFieldTexts {
 public:
  std::string utf8(const LayerField& field, const std::string& shiftJis);
  // Sets field `index` of `feature` to `value` of `field`.
  void set(OGRFeature& feature, int index, const LayerField& field, const FieldValue& value);

 private:
  FieldText names_{TextRule::name};
  FieldText fileNames_{TextRule::fileName};
};

}  // namespace railconv
