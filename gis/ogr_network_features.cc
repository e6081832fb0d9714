/*
 * Turns network features into the geometries and field values that GDAL writes. A layer and an
 * index pick a position or point ranges, whose coordinates are checked, rounded when a number of
 * decimals was given, and copied into a new OGR object that the caller owns. A null result means
 * there is nothing to draw. Lines are built in buffers that the const methods share, so one
 * OgrGeometries must not serve two threads at once.
 */
#include "gis/ogr_network_features.h"

#include <algorithm>
#include <cmath>

#include "features/japan_area.h"
#include "features/line_geometry.h"

namespace railconv {

OGRwkbGeometryType ogrGeometryType(LayerGeometry geometry) {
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

OGRFieldType ogrFieldType(FieldKind kind) {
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

OgrGeometries::OgrGeometries(const NetworkFeatures& features, std::optional<int> decimals)
    : features_(features) {
  // With 2 decimals the scale is 100: 139.768 becomes 13976.8, rounds to 13977 and gives 139.77.
  if (decimals) scale_ = std::pow(10.0, *decimals);
}

LonLat OgrGeometries::rounded(LonLat at) const {
  if (!scale_) return at;
  return {std::round(at.lon * *scale_) / *scale_, std::round(at.lat * *scale_) / *scale_};
}

std::unique_ptr<OGRGeometry> OgrGeometries::geometry(NetworkLayer layer, size_t index) const {
  switch (layer) {
    case NetworkLayer::stations: {
      const LonLat& at = features_.stations[index].position;
      if (!isOnTheGlobe(at)) return nullptr;
      LonLat shown = rounded(at);
      return std::make_unique<OGRPoint>(shown.lon, shown.lat);
    }
    case NetworkLayer::routes:
      return multiLine(features_.routes[index].parts);
    case NetworkLayer::lines:
      return multiLine(features_.lines[index].parts);
    case NetworkLayer::links:
      return line(features_.positions(features_.links[index].line));
  }
  return nullptr;
}

// The line of `points` as written, or nothing when it draws none.
std::unique_ptr<OGRLineString> OgrGeometries::line(std::span<const LonLat> points) const {
  // One point off the globe drops the whole line; in a multi-line only that part is lost.
  if (!std::all_of(points.begin(), points.end(), isOnTheGlobe)) return nullptr;
  std::span<const LonLat> shown = points;
  if (scale_) {
    rounded_.clear();
    for (const LonLat& at : points) rounded_.push_back(rounded(at));
    shown = rounded_;
  }
  // Tested after rounding, which can merge points: at 2 decimals 139.761 and 139.764 both become
  // 139.76.
  if (!drawsALine(shown)) return nullptr;
  // The points handed over in one call, which copies them whole, rather than one call each.
  raw_.clear();
  for (const LonLat& at : shown) raw_.emplace_back(at.lon, at.lat);
  auto geometry = std::make_unique<OGRLineString>();
  geometry->setPoints(static_cast<int>(raw_.size()), raw_.data());
  return geometry;
}

std::unique_ptr<OGRMultiLineString> OgrGeometries::multiLine(
    const std::vector<PointRange>& parts) const {
  auto geometry = std::make_unique<OGRMultiLineString>();
  for (PointRange range : parts) {
    if (std::unique_ptr<OGRLineString> part = line(features_.positions(range))) {
      // The collection takes ownership of the part, hence release().
      geometry->addGeometryDirectly(part.release());
    }
  }
  if (geometry->IsEmpty()) return nullptr;
  return geometry;
}

std::string OgrFieldTexts::utf8(const LayerField& field, const std::string& shiftJis) {
  return field.form == TextForm::fileName ? fileNames_.utf8(shiftJis) : names_.utf8(shiftJis);
}

void OgrFieldTexts::set(OGRFeature& feature, int index, const LayerField& field,
                        const FieldValue& value) {
  if (field.kind == FieldKind::text) {
    feature.SetField(index, utf8(field, value.text).c_str());
  } else {
    // Booleans and 32-bit integers also take this 64-bit call; for an OFTInteger field OGR clamps
    // a value beyond the int range.
    feature.SetField(index, static_cast<GIntBig>(value.number));
  }
}

}  // namespace railconv
