// railconv's output files as one sink of the network walk: the route ledger, "station.pot"
// and one PCX5 track file per file route, written in the current folder of the run's file
// system. One output file is open at a time; consecutive lines of one file route keep its
// track file open.
#pragma once

#include <cstdint>
#include <optional>

#include "network/network_walk.h"
#include "textio/record_writer.h"

namespace railconv {

class OutputFiles final : public WalkSink {
 public:
  // The route ledger file (unit 10), from the ledger as the load pass left it.
  void walkBegins(const RunContext& run, Datum datum) override;
  // station.pot (unit 20) and its datum line.
  void stationsBegin() override;
  void station(const StationNode& node) override;
  // Every row of station.pot is handed on before the console shows the counts; the file
  // closes at linesBegin.
  void stationsEnd(const StationCounts& counts) override;
  void linesBegin() override;
  // A new track file (unit 20) that must not exist yet, with its header.
  void trackFileCreated(const TrackFile& file) override;
  // Reopens the file route's track file to append when another file was open in between.
  void lineBegins(const LineHeader& line, const RouteChoice& routes) override;
  void segment(const RouteChoice& routes, int32_t number, std::span<const Point> points,
               bool matched) override;
  void linesEnd(const LineCounts& counts) override;
  void finishBeforeStop() override;

 private:
  // Closes the open file; a refused write is failure 38.
  void closeOpenFile();

  const RunContext* run_ = nullptr;
  Datum datum_ = Datum::tokyo;
  std::optional<RecordWriter> openFile_;
  std::optional<int32_t> openFileRoute_;  // the route of the open track file
};

}  // namespace railconv
