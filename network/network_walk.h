// The second reading of the railway data file, as a walk over the network: every station node
// and every written line's segments go, in file order, to the sinks the caller gives. The walk
// holds the rules (which station a node names, which track file a line goes to, the segment
// numbers, the track file names) and no file format; the sinks hold the formats. The datum of
// the positions is the caller's, decided before the walk (datumOfRailwayDataFile), and the
// walk tells it to every sink as it begins.
//
// Run it after runLoadPass over the same RunContext. It extends the ledgers with unnamed
// stations and routes, opens the railway data file again (unit 10) and opens nothing else:
// a sink that writes files opens them itself. The file is compared with its first reading at
// that opening, again before the line section (after linesBegin) and after its last line
// (before linesEnd): a change is failure 30 there. Sinks are told of each event in the order they
// were given, so a sink that writes files goes before one that reports on them.
//
// How a walk stops: input and file failures leave as RunFailure at the row that met them, so
// that whatever the sinks wrote before it stays; a capacity limit ("nst over NNST", "nrt over
// NNRT", "npe over NNPE") leaves as CapacityStop, after every sink has been told
// finishBeforeStop() (a refused write there is a RunFailure and wins over the capacity stop).
//
// A program that wants the network without railconv's files or console runs
//   RunOutcome outcome = runToOutcome([&] {
//     runLoadPass(run, observer);
//     walkNetwork(run, datumOfRailwayDataFile(run.inputFileName, stated), sinks);
//   });
// with its own sinks only: outcome.capacityLimit names the limit of a capacity stop, and
// outcome.failure the failure. What the events leave out stands in the RunContext: route codes,
// kinds and names in run.routes (by the indexes of a RouteChoice), station names in
// run.stations, every link record in run.links; network/coordinates.h turns coordinates into
// degrees.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/railway_records.h"
#include "input/run_context.h"
#include "network/datum.h"
#include "network/route_resolution.h"

namespace railconv {

// One station node (isStation not 0) and the station it names.
struct StationNode {
  const NodeRecord& node;  // its code and coordinates (tenths of an arc-second)
  int32_t stationIndex;    // of the entry in RunContext::stations
  bool inLedger;           // false for an unnamed station appended by this walk
  std::string_view label;  // the label the outputs show; valid during the call
  int32_t nodeIndex = 0;   // of the node record among the node rows, from 0
};

struct StationCounts {
  int32_t stationCount = 0;  // entries of the station ledger, unnamed ones included
  int32_t unnamedCount = 0;  // unnamed stations appended by this walk
};

// A track file that the walk creates: the first line that goes to its file route.
struct TrackFile {
  const RouteChoice& routes;  // of that first line
  std::string_view name;      // the file's name; valid during the call
  bool inLedger;              // false when the file route is an unnamed route of this walk
};

struct LineCounts {
  int32_t lineRecordCount = 0;  // line records read, flag 0 included
  int32_t unnamedCount = 0;     // unnamed routes appended by this walk
};

// The receiver of a walk. Every event has a default that ignores it, so a sink implements
// only what it needs. Routes are ledger indexes into RunContext::routes; entries appended by
// the walk are there by the time an event names them.
class WalkSink {
 public:
  virtual ~WalkSink() = default;

  // The load pass is done; nothing of the second reading has happened yet. `run` stays valid
  // for the whole walk; `datum` is the one the walk was given.
  virtual void walkBegins(const RunContext& /*run*/, Datum /*datum*/) {}
  // The railway data file is open again; its title row comes next.
  virtual void stationsBegin() {}
  // Each station node, in file order.
  virtual void station(const StationNode& /*node*/) {}
  // The node section has been read.
  virtual void stationsEnd(const StationCounts& /*counts*/) {}
  // Right after stationsEnd, before the link section is passed over.
  virtual void linesBegin() {}
  // The first line that goes to a file route: its track file is created now, in this order
  // among all track files. lineBegins follows for the same line.
  virtual void trackFileCreated(const TrackFile& /*file*/) {}
  // A line record with a flag other than 0, before its segments.
  virtual void lineBegins(const LineHeader& /*line*/, const RouteChoice& /*routes*/) {}
  // The link references of that line, right after lineBegins: the segments that follow
  // answer them one to one, in order.
  virtual void lineReferences(std::span<const LinkReference> /*references*/) {}
  // One segment per link reference of the line, in order: its number in the file route's
  // track file, and the points of the first link with the reference's keys (none, and
  // `matched` false, when no link has them).
  virtual void segment(const RouteChoice& /*routes*/, int32_t /*number*/,
                       std::span<const Point> /*points*/, bool /*matched*/) {}
  // The line section has been read; the walk is complete.
  virtual void linesEnd(const LineCounts& /*counts*/) {}
  // A capacity stop is about to leave the walk: close what is open, so that what was written
  // stays and a refused write shows as its failure.
  virtual void finishBeforeStop() {}
};

// Where a walk may go on past what stops railconv.
struct WalkRules {
  // A track file name that the run creates a second time is failure 10 there (railconv would
  // find the file it created); a reader that lists such names (the data check) goes on.
  bool stopAtRepeatedTrackFile = true;
};

// Walks the railway data file named by run.inputFileName, whose positions are on `datum`; see
// the top of this file.
void walkNetwork(RunContext& run, Datum datum, std::span<WalkSink* const> sinks,
                 WalkRules rules = {});

}  // namespace railconv
