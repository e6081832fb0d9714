// The export's writing in the Linux build: the network collected as railconv reads it, then
// written through GDAL or a map writer by gis/network_export.
#include <filesystem>
#include <memory>

#include "app/railconv-export/export_host.h"
#include "app/railconv/command_line.h"
#include "app/railconv/host_locale.h"
#include "features/network_collector.h"
#include "gis/network_export.h"
#include "input/run_context.h"
#include "textio/host_name_file_system.h"
#include "textio/posix_file_system.h"

namespace railconv {

std::string shownPath(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::absolute(name, ignored).lexically_normal().string();
}

ExportWritten writeExport(const ExportOptions& options, const ExportFormat& format,
                          ProgressReport& progress) {
  std::filesystem::path output = absoluteOutputPath(options.output);
  // A split export is a folder of parts, whatever the format.
  bool folder = options.split.any() || writesFolderFor(format, options.write, output);
  ExportRequest request{
      format,
      options.crs,
      OutputTarget{output, options.overwrite, folder, fileIdentity(options.railwayDataFile),
                   folder ? std::vector<std::string>{} : format.use.companionExtensions},
      options.write,
      options.strict,
      options.simplifyMetres,
      options.split};
  // An OUTPUT that will be refused is refused before the railway data file is read.
  checkOutputTarget(request.target);
  // Track file names as railconv would make them in this locale, so that a name it would
  // create twice stops the export with railconv's own line.
  HostNameFileSystem files(std::make_unique<PosixFileSystem>(),
                           fileNameEncoding(FileNameChoice::locale, environmentUsesUtf8()));
  NetworkFeatures features =
      collectNetworkFeatures(files, options.railwayDataFile, options.inputDatum);
  progress.advance(0);
  ExportSummary summary = exportNetwork(std::move(features), request, progress);
  return {summaryLine(summary, options.output), std::move(summary.warnings)};
}

}  // namespace railconv
