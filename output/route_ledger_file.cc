/*
 * Writes the route ledger in index order, one fixed-width row per entry.
 */
#include "output/route_ledger_file.h"

namespace railconv {

void writeRouteLedgerFile(const RunContext& run) {
  RecordWriter file =
      openTextForWriting(run.files, kRailwayDataUnit, kRouteLedgerFileName, OpenMode::truncate);
  for (int32_t k = 1; k <= run.routes.count(); ++k) {
    const RouteEntry& route = run.routes.entry(k);
    file.writeIntField(route.code, 10)
        .writeIntField(route.kind, 3)
        .skipColumns(1)
        .writeCharField(view(route.name), 60)
        .finish();
  }
  // Frees unit 10 before the walk opens the railway data file on it again.
  file.close();
}

}  // namespace railconv
