// The sink of the network walk that collects NetworkFeatures: the same stations, track files,
// lines and segments that railconv's output files receive, as plain data for the export and
// the map. It writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/network_features.h"
#include "network/network_walk.h"
#include "textio/text_file.h"

namespace railconv {

class NetworkCollector final : public WalkSink {
 public:
  // The links layer, from the link table as the load pass left it.
  void walkBegins(const RunContext& run, Datum datum) override;
  void station(const StationNode& node) override;
  void stationsEnd(const StationCounts& counts) override;
  void trackFileCreated(const TrackFile& file) override;
  void lineBegins(const LineHeader& line, const RouteChoice& routes) override;
  void lineReferences(std::span<const LinkReference> references) override;
  void segment(const RouteChoice& routes, int32_t number, std::span<const Point> points,
               bool matched) override;
  void linesEnd(const LineCounts& counts) override;

  // What has been collected; complete once the walk has ended normally.
  NetworkFeatures& features() { return features_; }

 private:
  RouteFeature& routeOfFile(int32_t fileRoute);

  const RunContext* run_ = nullptr;
  NetworkFeatures features_;
  std::vector<int32_t> featureOfFileRoute_;  // by route index: its RouteFeature, from 1
  std::vector<LinkReference> references_;    // of the line whose segments come
};

// The network of the railway data file `railwayDataFile` on `files`, its positions on `datum`
// (the runner's, from datumOfRailwayDataFile), read as railconv reads it: the load pass, then
// the walk with the collector as its only sink (no console row, no output file). Stops leave
// as RunFailure or CapacityStop.
NetworkFeatures collectNetworkFeatures(FileSystem& files, const std::string& railwayDataFile,
                                       Datum datum);

}  // namespace railconv
