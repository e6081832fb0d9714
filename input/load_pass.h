// The first reading of the railway data file: it builds the link table and the two ledgers,
// cleaning route names. It writes nothing: what it has to report goes to its observer.
#pragma once

#include <cstdint>

#include "input/run_context.h"

namespace railconv {

// What the load pass reports while it reads; every event has a default that ignores it.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // The link section has been read, before the line section is passed over.
  virtual void linksLoaded(int32_t linkCount) { (void)linkCount; }
};

// Reads the file named by run.inputFileName from the top: title, header, node section
// (skipped), links, line section (skipped), stations, then routes until routeCount records
// or the end of the file. Negative station and route counts read as 0; the route ledger
// holds the route records read. A table over its capacity is a CapacityStop.
void runLoadPass(RunContext& run, LoadObserver& observer);

}  // namespace railconv
