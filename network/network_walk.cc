#include "network/network_walk.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "input/capacities.h"
#include "network/station_resolution.h"
#include "network/track_file_name.h"
#include "textio/run_failure.h"
#include "textio/text_file.h"

namespace railconv {
namespace {

class Walk {
 public:
  Walk(RunContext& run, Datum datum, std::span<WalkSink* const> sinks, WalkRules rules)
      : run_(run), datum_(datum), sinks_(sinks), rules_(rules) {}

  void run() {
    // Opened before any sink writes, so that an input changed since the load pass stops the
    // run with no output of this reading.
    RecordReader reader = openTextForReading(run_.files, kRailwayDataUnit, run_.inputFileName);
    tell([&](WalkSink& sink) { sink.walkBegins(run_, datum_); });
    tell([](WalkSink& sink) { sink.stationsBegin(); });
    readTitle(reader);
    // The ledger counts stay those of the load pass; the section extents are read afresh.
    HeaderCounts header = run_.header;
    readHeader(reader, header);
    run_.header.nodeRows = header.nodeRows;
    run_.header.linkRows = header.linkRows;
    run_.header.lineRows = header.lineRows;
    walkStations(reader);
    tell([](WalkSink& sink) { sink.linesBegin(); });
    // The lines are a reading of their own that goes on through this one's handle: the file
    // is compared as a reopening compares it, before any track file, and once more after the
    // last row read, so that no track file of a changed file is left as a run's success.
    checkInputUnchanged(reader);
    skipRows(reader, run_.header.linkRows);
    walkLines(reader);
    reader.close();
  }

  void finishBeforeStop() {
    tell([](WalkSink& sink) { sink.finishBeforeStop(); });
  }

 private:
  template <class Event>
  void tell(Event&& event) {
    for (WalkSink* sink : sinks_) event(*sink);
  }

  void walkStations(RecordReader& reader) {
    StationResolver stations(run_.stations);
    for (int32_t i = 0; i < run_.header.nodeRows; ++i) {
      NodeRecord node = readNodeRecord(reader);
      if (node.isStation == 0) continue;
      StationChoice choice = stations.resolve(node.stationCode);
      StationNode event{node, choice.index, choice.inLedger,
                        stationLabel(run_.stations.entry(choice.index).name), i};
      tell([&](WalkSink& sink) { sink.station(event); });
    }
    StationCounts counts{run_.stations.count(), stations.unnamedCount()};
    tell([&](WalkSink& sink) { sink.stationsEnd(counts); });
  }

  void walkLines(RecordReader& reader) {
    RouteResolver routes(run_.routes);
    TrackFileProgress progress;
    SectionExtent section(run_.header.lineRows);
    std::vector<LinkReference> refs;
    refs.reserve(kReferencesOfOneLineCapacity.limit);
    int32_t lineRecordCount = 0;
    for (int32_t i = 1; i <= section.maxRecords(); ++i) {
      LineHeader line = readLineHeader(reader);
      ++lineRecordCount;
      if (line.refCount > kReferencesOfOneLineCapacity.limit)
        stopAtCapacity(kReferencesOfOneLineCapacity, line.refCount);
      readLineReferences(reader, line.refCount, refs);
      if (line.lineFlag != 0) walkLine(line, refs, routes, progress);
      section.addRecord(line.refCount);
      if (section.isComplete()) break;
    }
    checkInputUnchanged(reader);
    LineCounts counts{lineRecordCount, routes.unnamedCount()};
    tell([&](WalkSink& sink) { sink.linesEnd(counts); });
  }

  void walkLine(const LineHeader& line, const std::vector<LinkReference>& refs,
                RouteResolver& routes, TrackFileProgress& progress) {
    RouteChoice choice = routes.resolve(line.routeCode);
    if (progress.claimTrackFile(choice.fileRoute)) {
      std::string name = trackFileName(run_.routes.entry(choice.fileRoute));
      if (rules_.stopAtRepeatedTrackFile) stopIfCreatedBefore(name);
      TrackFile file{choice, name, !routes.isUnnamed(choice.fileRoute)};
      tell([&](WalkSink& sink) { sink.trackFileCreated(file); });
    }
    tell([&](WalkSink& sink) { sink.lineBegins(line, choice); });
    tell([&](WalkSink& sink) { sink.lineReferences(refs); });
    // Every link of the line looked up before the first segment: the lookups, each mostly a
    // cache miss in a table of megabytes, then overlap.
    links_.clear();
    for (const LinkReference& ref : refs)
      links_.push_back(run_.links.findFirst(ref.refKeyA, ref.refKeyB));
    for (const std::optional<int32_t>& link : links_) {
      int32_t number = progress.nextSegment(choice.fileRoute);
      std::span<const Point> points = link ? run_.links.points(*link) : std::span<const Point>{};
      bool matched = link.has_value();
      tell([&](WalkSink& sink) { sink.segment(choice, number, points, matched); });
    }
  }

  void checkInputUnchanged(const RecordReader& reader) {
    run_.files.checkInputUnchanged(reader.unit(), trimTrailingBlanks(run_.inputFileName));
  }

  // A track file is created, never overwritten: a name that this run has created already (two
  // routes with the same code prefix and name, or names that become the same file name) is
  // failure 10 on that file, as its creation would be. The sinks close what they hold first,
  // as they would before creating it.
  void stopIfCreatedBefore(const std::string& name) {
    std::string fileName = run_.files.outputName(trimTrailingBlanks(name));
    if (createdFileNames_.insert(fileName).second) return;
    finishBeforeStop();
    failRun(kCannotOverwrite, kPointFileUnit, run_.files.pathForMessages(fileName));
  }

  RunContext& run_;
  const Datum datum_;
  std::span<WalkSink* const> sinks_;
  WalkRules rules_;
  std::unordered_set<std::string> createdFileNames_;
  std::vector<std::optional<int32_t>> links_;  // of the line being walked
};

}  // namespace

void walkNetwork(RunContext& run, Datum datum, std::span<WalkSink* const> sinks, WalkRules rules) {
  Walk walk(run, datum, sinks, rules);
  try {
    walk.run();
  } catch (const CapacityStop&) {
    // The one place where a stop waits for the sinks: a refused write while they close
    // leaves as its failure instead.
    walk.finishBeforeStop();
    throw;
  }
}

}  // namespace railconv
