#include "gdal_driver/railway_driver.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "features/datum_option.h"
#include "gdal_driver/network_data_set.h"
#include "gdal_driver/railway_data_start.h"
#include "gdal_driver/station_pot_text.h"
#include "gdal_driver/text_file_data_sets.h"
#include "gdal_driver/track_file_text.h"

namespace railconv {
namespace {

// The bytes Identify looks at: enough for the first rows of any of the three formats.
constexpr int kIdentifyBytes = 4096;

constexpr char kOpenOptions[] =
    "<OpenOptionList>"
    "  <Option name='DATUM' type='string-select' description='The datum of the positions, in "
    "place of the one the file declares (a railway data file: WGS84 when its name holds 2K, "
    "else Tokyo)'>"
    "    <Value>TOKYO</Value>"
    "    <Value>WGS84</Value>"
    "  </Option>"
    "</OpenOptionList>";

RailwayFileKind kindOf(GDALOpenInfo& info) {
  if (info.fpL == nullptr || info.nHeaderBytes == 0) return RailwayFileKind::none;
  if (info.nHeaderBytes < kIdentifyBytes) info.TryToIngest(kIdentifyBytes);
  // Fewer bytes than asked for: the file ends there.
  return railwayFileKindOf(std::string_view(reinterpret_cast<const char*>(info.pabyHeader),
                                            static_cast<size_t>(info.nHeaderBytes)),
                           info.nHeaderBytes < kIdentifyBytes);
}

int identify(GDALOpenInfo* info) {
  return kindOf(*info) != RailwayFileKind::none;
}

// The DATUM open option; false when it names no datum (the open then fails).
bool datumOption(GDALOpenInfo& info, std::optional<Datum>& datum) {
  const char* value = CSLFetchNameValue(info.papszOpenOptions, "DATUM");
  if (value == nullptr) return true;
  datum = datumOptionNamed(value);
  if (!datum) {
    CPLError(CE_Failure, CPLE_IllegalArg, "DATUM=%s: the datum is TOKYO or WGS84", value);
    return false;
  }
  return true;
}

GDALDataset* open(GDALOpenInfo* info) {
  RailwayFileKind kind = kindOf(*info);
  if (kind == RailwayFileKind::none) return nullptr;
  // Read-only: an open for update is none of this driver's, as with GDAL's other read-only
  // drivers, so that a client that asks for update first (QGIS, ogrinfo) then opens it
  // read-only without an error.
  if (info->eAccess == GA_Update) return nullptr;
  std::optional<Datum> datum;
  if (!datumOption(*info, datum)) return nullptr;
  std::string path = info->pszFilename;
  if (kind == RailwayFileKind::railwayData) {
    return openRailwayDataFile(path, datum).release();
  }
  // Nothing leaves the driver as an exception into GDAL.
  try {
    if (kind == RailwayFileKind::trackFile) return openTrackFile(path, datum).release();
    return openStationPot(path, datum).release();
  } catch (const std::bad_alloc&) {
    CPLError(CE_Failure, CPLE_OutOfMemory, "%s: not enough memory to open it", path.c_str());
    return nullptr;
  }
}

}  // namespace

RailwayFileKind railwayFileKindOf(std::string_view start, bool wholeFile) {
  if (looksLikeTrackFile(start)) return RailwayFileKind::trackFile;
  if (looksLikeStationPot(start)) return RailwayFileKind::stationPot;
  if (looksLikeRailwayData(start, wholeFile)) return RailwayFileKind::railwayData;
  return RailwayFileKind::none;
}

void registerRailwayDriver() {
  std::string name(kDriverName);
  if (GDALGetDriverByName(name.c_str()) != nullptr) return;
  auto driver = std::make_unique<GDALDriver>();
  driver->SetDescription(name.c_str());
  driver->SetMetadataItem(GDAL_DCAP_VECTOR, "YES");
  driver->SetMetadataItem(GDAL_DMD_LONGNAME,
                          "Railway data file, PCX5 track file and station.pot (railconv)");
  driver->SetMetadataItem(GDAL_DMD_EXTENSIONS, "txt trk pot");
  driver->SetMetadataItem(GDAL_DCAP_VIRTUALIO, "YES");
  driver->SetMetadataItem(GDAL_DMD_OPENOPTIONLIST, kOpenOptions);
  driver->pfnIdentify = identify;
  driver->pfnOpen = open;
  GetGDALDriverManager()->RegisterDriver(driver.release());
}

}  // namespace railconv
