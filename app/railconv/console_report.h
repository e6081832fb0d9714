// The console transcript of a run after its prompt: it follows the load pass and the network
// walk and writes their rows. The passes write no console row themselves.
#pragma once

#include <cstdint>

#include "input/load_pass.h"
#include "network/network_walk.h"
#include "textio/record_writer.h"
#include "textio/run_failure.h"

namespace railconv {

class ConsoleReport final : public LoadObserver, public WalkSink {
 public:
  explicit ConsoleReport(RecordWriter& console) : console_(console) {}

  // "LINK DATA:" and the number of links.
  void linksLoaded(int32_t linkCount) override;
  void walkBegins(const RunContext& run, Datum datum) override;
  // The station ledger's count and the unnamed stations appended.
  void stationsEnd(const StationCounts& counts) override;
  // The file route and the line route, by index, and the first 30 bytes of their names.
  void trackFileCreated(const TrackFile& file) override;
  // "LINE DATA:" with the line records read, then "無名路線:" with the unnamed routes.
  void linesEnd(const LineCounts& counts) override;

  // The last row of a run that stopped at a capacity limit: a blank, the limit's text and
  // the value in 12 columns.
  void capacityStop(const CapacityLimit& limit);

 private:
  RecordWriter& console_;
  const RunContext* run_ = nullptr;
};

}  // namespace railconv
