// railconv-export's writing in the Windows build, which has no GDAL and no PROJ: the maps alone.
// The railway data file is read as railconv.exe reads it, the positions are shifted to WGS84
// by the shift of features/geocentric_shift.h (PROJ's own steps, so the map has the same
// decimals as on Linux), and the map is written under a private name beside OUTPUT and moved
// onto OUTPUT when complete.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/railconv-export/export_host.h"
#include "features/export_failure.h"
#include "features/export_summary.h"
#include "features/geocentric_shift.h"
#include "features/japan_area.h"
#include "features/network_collector.h"
#include "features/output_crs_choice.h"
#include "features/positions_lacking.h"
#include "features/shown_names.h"
#include "messages/messages.h"
#include "textio/shift_jis_utf16.h"
#include "textio/windows_file_system.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& name) {
  return fs::path(wideFromCodePage932Replacing(name, L'?'));
}

// A position that is not on the globe (a latitude beyond the poles) stays as it is, as on
// Linux: the maps mark it as an outlier.
LonLat shifted(LonLat tokyo) {
  if (!isOnTheGlobe(tokyo)) return tokyo;
  return shiftTokyoToWgs84(tokyo).value_or(tokyo);
}

// The features on the CRS the map is written on, and that CRS.
OutputCrs moveToOutputCrs(NetworkFeatures& features, CrsChoice choice) {
  return moveToOutputCrsBy(features, choice, [](NetworkFeatures& moved) {
    for (StationFeature& station : moved.stations) station.position = shifted(station.position);
    for (LonLat& point : moved.points) point = shifted(point);
    return std::string(kTokyoToWgs84Operation);
  });
}

std::string systemMessage(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : L"error";
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
    wide.pop_back();
  }
  return codePage932FromWide(wide);
}

// An OUTPUT that exists is replaced with --overwrite only, and only when it is a file.
void checkOutputTarget(const fs::path& output, bool overwrite) {
  const DWORD existing = GetFileAttributesW(output.c_str());
  if (existing == INVALID_FILE_ATTRIBUTES) return;
  if (!overwrite)
    throw ExportFailure(kOutputExistsStatus, tr("exists; give --overwrite to replace it"));
  if ((existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw ExportFailure(kOutputExistsStatus, tr("is a folder; a map replaces a file only"));
  }
}

// OUTPUT written whole or not at all: the map goes to a private name beside it and is moved
// onto it when complete; a refused write leaves OUTPUT as it was.
std::vector<WrittenLayer> writeInPlace(const NetworkFeatures& features, const OutputCrs& crs,
                                       const ExportFormat& format, const ExportOptions& options,
                                       ProgressReport& progress) {
  const fs::path output = fs::absolute(pathOf(options.output));
  checkOutputTarget(output, options.overwrite);
  const fs::path staging =
      output.parent_path() / (L"." + output.filename().wstring() + L".railconv-export-" +
                              std::to_wstring(GetCurrentProcessId()));
  DeleteFileW(staging.c_str());
  std::unique_ptr<NetworkWriter> writer = format.makeWriter(options.write);
  std::vector<WrittenLayer> layers;
  try {
    layers = writer->write(features, crs, staging, progress);
  } catch (...) {
    DeleteFileW(staging.c_str());
    throw;
  }
  if (!MoveFileExW(staging.c_str(), output.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(staging.c_str());
    throw ExportFailure(kOutputRefusedStatus,
                        "cannot move the map into place: " + systemMessage(error));
  }
  return layers;
}

}  // namespace

std::string shownPath(const std::string& name) {
  std::error_code ignored;
  return codePage932FromWide(fs::absolute(pathOf(name), ignored).lexically_normal().wstring());
}

ExportWritten writeExport(const ExportOptions& options, const ExportFormat& format,
                          ProgressReport& progress) {
  // An OUTPUT that will be refused is refused before the railway data file is read.
  checkOutputTarget(fs::absolute(pathOf(options.output)), options.overwrite);
  WindowsFileSystem files;
  NetworkFeatures features =
      collectNetworkFeatures(files, options.railwayDataFile, options.inputDatum);
  progress.advance(0);
  ExportSummary summary;
  summary.format = format.name;
  summary.sourceEpsg = epsgOfDatum(features.datum);
  summary.withoutPositions = rowsWithoutPositions(features);
  if (options.strict && !summary.withoutPositions.empty()) {
    throw ExportFailure(kPositionsLackingStatus, strictRefusal(summary.withoutPositions));
  }
  summary.crs = moveToOutputCrs(features, options.crs);
  keepWhatAMapDraws(features, options.write.layers);
  summary.layers = writeInPlace(features, summary.crs, format, options, progress);
  return {summaryLine(summary, options.output), {}};
}

}  // namespace railconv
