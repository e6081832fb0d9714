/*
 * Builds a feature from a row number on demand, numbering rows from 0 and FIDs from 1. Sequential
 * reading advances next_, while reads by FID and the extent scan leave it alone. Counts and
 * extents come straight from the rows unless a filter calls for GDAL's generic scan.
 */
#include "gdal_driver/row_layer.h"

#include <memory>

namespace railconv {

RowLayer::RowLayer(const char* name, OGRwkbGeometryType geometry, const OGRSpatialReference* srs)
    : definition_(new OGRFeatureDefn(name)) {
  // A new definition has no references, so the layer takes one here and drops it in the
  // destructor; features hold their own.
  definition_->Reference();
  definition_->SetGeomType(geometry);
  if (srs != nullptr) {
    OGRSpatialReference* own = srs->Clone();
    definition_->GetGeomFieldDefn(0)->SetSpatialRef(own);
    // The geometry field has its own reference by now, so the clone's first one is given up.
    own->Release();
  }
  SetDescription(name);
}

RowLayer::~RowLayer() {
  definition_->Release();
}

// Add the fields before the first feature is made, because a feature sizes its values by the
// definition.
void RowLayer::addField(const char* name, OGRFieldType type, OGRFieldSubType subtype) {
  OGRFieldDefn field(name, type);
  field.SetSubType(subtype);
  definition_->AddFieldDefn(&field);
}

OGRFeature* RowLayer::featureOfRow(int64_t row) {
  auto feature = std::make_unique<OGRFeature>(definition_);
  fillFeature(row, *feature);
  feature->SetFID(row + 1);
  return feature.release();
}

OGRFeature* RowLayer::GetNextRawFeature() {
  if (next_ >= rowCount()) return nullptr;
  return featureOfRow(next_++);
}

OGRFeature* RowLayer::GetFeature(GIntBig fid) {
  if (fid < 1 || fid > rowCount()) return nullptr;
  return featureOfRow(fid - 1);
}

GIntBig RowLayer::GetFeatureCount(int force) {
  if (filtered()) return OGRLayer::GetFeatureCount(force);
  return rowCount();
}

std::optional<OGREnvelope> RowLayer::extentOfAllRows() {
  std::optional<OGREnvelope> all;
  for (int64_t row = 0; row < rowCount(); ++row) {
    std::unique_ptr<OGRFeature> feature(featureOfRow(row));
    const OGRGeometry* geometry = feature->GetGeometryRef();
    if (geometry == nullptr || geometry->IsEmpty()) continue;
    OGREnvelope envelope;
    geometry->getEnvelope(&envelope);
    extendEnvelope(all, envelope.MinX, envelope.MinY);
    extendEnvelope(all, envelope.MaxX, envelope.MaxY);
  }
  return all;
}

OGRErr RowLayer::GetExtent(OGREnvelope* extent, int force) {
  if (m_poFilterGeom != nullptr) return OGRLayer::GetExtent(extent, force);
  // The outer optional says that the extent was worked out, the inner one whether any row has a
  // position, so a layer without positions is not scanned again.
  if (!extent_) extent_ = extentOfAllRows();
  if (!*extent_) return OGRERR_FAILURE;
  *extent = **extent_;
  return OGRERR_NONE;
}

OGRErr RowLayer::GetExtent(int geometryField, OGREnvelope* extent, int force) {
  if (geometryField == 0) return GetExtent(extent, force);
  return OGRLayer::GetExtent(geometryField, extent, force);
}

int RowLayer::TestCapability(const char* capability) {
  if (EQUAL(capability, OLCFastFeatureCount)) return !filtered();
  if (EQUAL(capability, OLCFastGetExtent)) return m_poFilterGeom == nullptr;
  if (EQUAL(capability, OLCRandomRead) || EQUAL(capability, OLCStringsAsUTF8)) return TRUE;
  return FALSE;
}

void extendEnvelope(std::optional<OGREnvelope>& envelope, double x, double y) {
  if (!envelope) {
    // Positions 140,38 and then 141,37 give X 140 to 141 and Y 37 to 38.
    envelope.emplace();
    envelope->MinX = envelope->MaxX = x;
    envelope->MinY = envelope->MaxY = y;
    return;
  }
  envelope->Merge(x, y);
}

}  // namespace railconv
