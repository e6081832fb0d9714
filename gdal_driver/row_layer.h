// A read-only layer over rows that its subclass turns into features one at a time, from 1 to
// the row count: iteration, random reads by FID, the count and the extent, with GDAL's generic
// spatial and attribute filters on top.
#pragma once

#include <ogrsf_frmts.h>

#include <cstdint>
#include <optional>

namespace railconv {

class RowLayer : public OGRLayer, public OGRGetNextFeatureThroughRaw<RowLayer> {
 public:
  // `srs` may be null (a datum without a CRS); the layer keeps its own reference.
  RowLayer(const char* name, OGRwkbGeometryType geometry, const OGRSpatialReference* srs);
  ~RowLayer() override;
  RowLayer(const RowLayer&) = delete;
  RowLayer& operator=(const RowLayer&) = delete;

  void ResetReading() override { next_ = 0; }
  OGRFeatureDefn* GetLayerDefn() override { return definition_; }
  OGRFeature* GetFeature(GIntBig fid) override;
  GIntBig GetFeatureCount(int force) override;
  OGRErr GetExtent(OGREnvelope* extent, int force) override;
  OGRErr GetExtent(int geometryField, OGREnvelope* extent, int force) override;
  int TestCapability(const char* capability) override;

  DEFINE_GET_NEXT_FEATURE_THROUGH_RAW(RowLayer)

 protected:
  virtual int64_t rowCount() const = 0;
  // Sets the fields and the geometry of row `row` (from 0) on `feature`.
  virtual void fillFeature(int64_t row, OGRFeature& feature) = 0;
  // The extent of all rows, or nothing when none has a position; by default from the
  // features' geometries.
  virtual std::optional<OGREnvelope> extentOfAllRows();

  void addField(const char* name, OGRFieldType type, OGRFieldSubType subtype = OFSTNone);

 private:
  OGRFeature* GetNextRawFeature();
  OGRFeature* featureOfRow(int64_t row);
  bool filtered() const { return m_poFilterGeom != nullptr || m_poAttrQuery != nullptr; }

  OGRFeatureDefn* definition_;
  int64_t next_ = 0;
  std::optional<std::optional<OGREnvelope>> extent_;  // worked out at the first request
};

// An envelope that grows by each position added.
void extendEnvelope(std::optional<OGREnvelope>& envelope, double x, double y);

}  // namespace railconv
