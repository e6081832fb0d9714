/*
 * Fills the link table and the ledgers in one forward reading, so the steps must keep the order of
 * the file's sections. The header comes first because its counts bound the later loops and skips.
 * Capacities are checked as records arrive, not against the header's counts.
 */
#include "input/load_pass.h"

#include <algorithm>

#include "input/capacities.h"
#include "input/route_name.h"
#include "textio/run_failure.h"

namespace railconv {

namespace {

void loadLinks(RecordReader& reader, RunContext& run) {
  SectionExtent section(run.header.linkRows);
  for (int32_t i = 1; i <= section.maxRecords(); ++i) {
    LinkHeader header = readLinkHeader(reader);
    if (i > kLinkTableCapacity.limit) stopAtCapacity(kLinkTableCapacity, i);
    // Checked before the points are read, so an oversized link adds nothing to the store: 500
    // points pass, 501 stop the run.
    if (header.pointCount > kPointsOfOneLinkCapacity.limit)
      stopAtCapacity(kPointsOfOneLinkCapacity, header.pointCount);
    readLinkPoints(reader, header.pointCount, run.links.pointStore());
    // The link takes the points appended just above, so this must follow readLinkPoints.
    run.links.addLink(header);
    section.addRecord(header.pointCount);
    if (section.isComplete()) break;
  }
}

void loadStations(RecordReader& reader, RunContext& run) {
  for (int32_t j = 1; j <= run.header.stationCount; ++j) {
    StationRecord record = readStationRecord(reader);
    if (j > kStationLedgerCapacity.limit) stopAtCapacity(kStationLedgerCapacity, j);
    run.stations.add({record.code, record.name});
  }
}

void loadRoutes(RecordReader& reader, RunContext& run) {
  for (int32_t k = 1; k <= run.header.routeCount; ++k) {
    std::optional<RouteRecord> record = readRouteRecord(reader);
    // Tested before the capacity, so a header count above 7720 stops the run only when a 7721st
    // record is really there.
    if (!record) break;  // the route section may end with the file
    if (k > kRouteLedgerCapacity.limit) stopAtCapacity(kRouteLedgerCapacity, k);
    run.routes.add({record->code, record->kind, cleanRouteName(record->name, record->kind)});
  }
}

}  // namespace

void runLoadPass(RunContext& run, LoadObserver& observer) {
  RecordReader reader = openTextForReading(run.files, kRailwayDataUnit, run.inputFileName);
  readTitle(reader);
  readHeader(reader, run.header);
  run.header.stationCount = std::max(run.header.stationCount, 0);
  run.header.routeCount = std::max(run.header.routeCount, 0);
  skipRows(reader, run.header.nodeRows);
  loadLinks(reader, run);
  observer.linksLoaded(run.links.linkCount());
  skipRows(reader, run.header.lineRows);
  loadStations(reader, run);
  loadRoutes(reader, run);
  reader.close();
}

}  // namespace railconv
