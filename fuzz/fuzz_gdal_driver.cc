// The GDAL driver over arbitrary bytes, opened from GDAL's memory file system as GDAL's tools
// open a file and read whole: every layer, every feature, the counts, the extents and random
// reads. The file is named "railway.txt", or "railway2K.txt" when the input's size is odd (the
// content, not the name, decides the format).
//
// A file the driver claims either opens, or (a railway data file railconv would stop on) fails
// with one error that is a failure line or a capacity limit; a track file or station.pot
// always opens, its bad lines being warnings. A layer's count is the features it gives, each
// one again by its FID, inside the layer's extent; the file is never changed.
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "gdal_driver/railway_driver.h"

namespace {

using namespace railconv;
using railconv::fuzz::finding;

struct Messages {
  std::vector<std::string> failures;
  static void CPL_STDCALL collect(CPLErr level, CPLErrorNum, const char* text) {
    auto* self = static_cast<Messages*>(CPLGetErrorHandlerUserData());
    if (level == CE_Failure || level == CE_Fatal) self->failures.push_back(text);
  }
};

bool inside(const OGREnvelope& outer, const OGREnvelope& inner) {
  return inner.MinX >= outer.MinX && inner.MaxX <= outer.MaxX && inner.MinY >= outer.MinY &&
         inner.MaxY <= outer.MaxY;
}

void readLayer(OGRLayer& layer) {
  OGREnvelope extent;
  bool hasExtent = layer.GetExtent(&extent, TRUE) == OGRERR_NONE;
  GIntBig count = 0;
  layer.ResetReading();
  while (std::unique_ptr<OGRFeature> feature{layer.GetNextFeature()}) {
    ++count;
    std::unique_ptr<OGRFeature> again(layer.GetFeature(feature->GetFID()));
    if (!again || !again->Equal(feature.get())) finding("feature %lld read again differs", count);
    const OGRGeometry* geometry = feature->GetGeometryRef();
    if (geometry != nullptr && !geometry->IsEmpty()) {
      OGREnvelope envelope;
      geometry->getEnvelope(&envelope);
      if (!hasExtent || !inside(extent, envelope)) finding("a feature outside the extent");
    }
    for (int f = 0; f < feature->GetFieldCount(); ++f) {
      const char* text = feature->GetFieldAsString(f);
      if (feature->GetFieldDefnRef(f)->GetType() == OFTString && !CPLIsUTF8(text, -1)) {
        finding("a text field that is not UTF-8");
      }
    }
  }
  if (count != layer.GetFeatureCount(TRUE)) finding("count differs from the features read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    registerRailwayDriver();
    return true;
  }();
  (void)registered;
  const std::string path = size % 2 == 1 ? "/vsimem/railway2K.txt" : "/vsimem/railway.txt";
  const std::string input(reinterpret_cast<const char*>(data), size);
  VSILFILE* file = VSIFOpenL(path.c_str(), "wb");
  VSIFWriteL(input.data(), 1, input.size(), file);
  VSIFCloseL(file);

  RailwayFileKind kind = railwayFileKindOf(input.substr(0, 4096), size < 4096);
  Messages messages;
  CPLPushErrorHandlerEx(Messages::collect, &messages);
  {
    const char* const drivers[] = {"Railway", nullptr};
    GDALDatasetUniquePtr dataSet(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                   drivers, nullptr, nullptr));
    if (!dataSet) {
      if (kind == RailwayFileKind::trackFile || kind == RailwayFileKind::stationPot) {
        finding("a track file or station.pot did not open");
      }
      if (kind == RailwayFileKind::railwayData) {
        if (messages.failures.size() != 1) finding("%zu errors", messages.failures.size());
        const std::string& line = messages.failures[0];
        if (!line.starts_with("railconv: ") ||
            (line.find("severe (") == std::string::npos &&
             line.find(": stopped at a capacity limit: ") == std::string::npos)) {
          finding("not a failure line: %s", line.c_str());
        }
      }
    } else {
      if (kind == RailwayFileKind::none) finding("opened a file the driver does not claim");
      if (!messages.failures.empty()) finding("opened, with an error");
      for (OGRLayer* layer : dataSet->GetLayers()) readLayer(*layer);
    }
  }
  CPLPopErrorHandler();
  GByte* stored = nullptr;
  vsi_l_offset storedSize = 0;
  stored = VSIGetMemFileBuffer(path.c_str(), &storedSize, FALSE);
  if (storedSize != size || (size > 0 && std::memcmp(stored, data, size) != 0)) {
    finding("the file changed");
  }
  VSIUnlink(path.c_str());
  return 0;
}
