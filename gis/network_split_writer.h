// The files of a split export written into the private folder, then index.csv beside them.
//
// With --max-bytes a file's size is known only once GDAL has written it. Each file is
// written, then measured; a group (the files of one operator, square, kind, or the stations)
// whose file came out over the limit is packed again with a lighter budget, its weight cut by
// the share the file went over, and written again, until every file of it fits. The budget
// falls by at least 3% a round and a file that fits is never written again, so the export
// writes each feature a few times at most, never once a file. A file is measured as every
// file it is made of: the file with the files beside it that share its name (a Shapefile's
// .shp, .shx, .dbf, .prj, .cpg and QGIS's .qml), or every file in its folder.
#pragma once

#include <cstdint>
#include <filesystem>

#include "gis/network_export.h"

namespace railconv {

// Writes the parts of `features` as `request.split` says into `folder` (which it makes), with
// index.csv; the layers and the count of parts go to `summary`. Throws ExportFailure: a usage
// error (2) when --max-bytes is below the size of the format's smallest file, 4 when GDAL or
// the file system refuses.
void writeSplitExport(const NetworkFeatures& features, const ExportRequest& request,
                      const std::filesystem::path& folder, ExportSummary& summary,
                      ProgressReport& progress);

// The bytes of a part at `path`: the file and those beside it that share its name, or every
// file in the folder.
int64_t partBytes(const std::filesystem::path& path);

}  // namespace railconv
