// One export: the features put on the output CRS, written by the format's writer under a
// private name beside OUTPUT, and moved to OUTPUT when complete.
#pragma once

#include <string>
#include <vector>

#include "features/export_summary.h"
#include "features/network_features.h"
#include "features/network_writer.h"
#include "features/positions_lacking.h"
#include "gis/datum_shift.h"
#include "gis/export_formats.h"
#include "gis/network_simplify.h"
#include "gis/network_split.h"
#include "gis/staged_output.h"

namespace railconv {

struct ExportRequest {
  ExportFormat format;
  CrsChoice crs = CrsChoice::wgs84;
  OutputTarget target;
  WriteOptions options = {};  // the layers and the coordinate precision
  // A position that no coordinate system holds stops the export (--strict) rather than leaving
  // its feature without it.
  bool strict = false;
  double simplifyMetres = 0;  // --simplify METRES; 0: the lines as they are
  SplitOptions split = {};    // any: OUTPUT is a folder of parts and index.csv
};

// Writes `features` as `request` says. Throws ExportFailure (its message without OUTPUT's
// name, which the caller puts in front); OUTPUT is then as it was before.
ExportSummary exportNetwork(NetworkFeatures features, const ExportRequest& request,
                            ProgressReport& progress);

}  // namespace railconv
