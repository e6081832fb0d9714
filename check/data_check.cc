#include "check/data_check.h"

#include <algorithm>
#include <map>

#include "check/finding_fields.h"
#include "check/line_proximity.h"
#include "check/outlying_messages.h"
#include "check/row_tracking_files.h"
#include "check/track_file_names.h"
#include "features/japan_area.h"
#include "features/network_collector.h"
#include "input/capacities.h"
#include "input/load_pass.h"
#include "messages/messages.h"
#include "network/network_walk.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

constexpr int32_t kNodeSectionFirstRow = 3;  // after the title and the header

// The rows that the items of a record take, five to a row: as the sections count them.
int64_t itemRows(int32_t items) {
  return (int64_t{items} - 1) / 5 + 1;
}

size_t distinctPoints(std::span<const Point> points, size_t enough) {
  std::vector<std::pair<int32_t, int32_t>> seen;
  for (const Point& point : points) {
    std::pair<int32_t, int32_t> key{point.lon, point.lat};
    if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    if (seen.size() >= enough) break;
  }
  return seen.size();
}

// True when `value` is within 10% below `limit` or at it.
bool nearLimit(int64_t value, int64_t limit) {
  return value <= limit && value * 10 >= limit * 9;
}

class DataCheck final : public LoadObserver, public WalkSink {
 public:
  DataCheck(const RowTrackingFiles& files, CheckResult& result) : files_(files), result_(result) {}

  // --- the load pass ---
  void linksLoaded(int32_t linkCount) override {
    if (nearLimit(linkCount, kLinkTableCapacity.limit)) {
      add(CheckKind::nearCapacity, {2},
          {trLater("%1$s links of at most %2$s (nlk)"),
           {std::to_string(linkCount), std::to_string(kLinkTableCapacity.limit)}},
          {}, capacityFields("nlk", linkCount, kLinkTableCapacity.limit));
    }
  }

  // --- the walk ---
  void walkBegins(const RunContext& run, Datum) override {
    run_ = &run;
    loadedRoutes_ = run.routes.count();
    checkLinks(run);
  }

  void station(const StationNode& node) override {
    int64_t row = files_.rowsRead();
    int32_t ordinal = stationOrdinal_++;
    FeatureAnchor anchor{FeatureAnchor::Kind::station, ordinal};
    LonLat at = lonLatOf({node.node.nodeLon, node.node.nodeLat});
    std::string code = codeText(node.node.stationCode);
    if (!node.inLedger) {
      auto [entry, added] = unnamedStations_.try_emplace(node.node.stationCode, 0);
      if (added) {
        entry->second = add(CheckKind::unnamedStation, {row},
                            {trLater("station %1$s (%2$s) is not in the station ledger"),
                             {code, std::string(node.label)}},
                            anchor, stationFields(node.node.stationCode, node.label, at));
      } else {
        result_.findings[entry->second].rows.push_back(row);
      }
    }
    if (!isPlausiblePosition(at)) {
      add(CheckKind::outlyingPosition, {row},
          {outlyingStation(at), {code, std::string(node.label), positionText(at)}}, anchor,
          stationFields(node.node.stationCode, node.label, at));
    } else {
      stations_.push_back({at, row, node.node.stationCode, std::string(node.label), ordinal});
    }
  }

  void stationsEnd(const StationCounts& counts) override {
    if (nearLimit(counts.stationCount, kStationLedgerCapacity.limit)) {
      add(CheckKind::nearCapacity, {2},
          {trLater("%1$s stations (ledger and unnamed) of at most %2$s (nst)"),
           {std::to_string(counts.stationCount), std::to_string(kStationLedgerCapacity.limit)}},
          {}, capacityFields("nst", counts.stationCount, kStationLedgerCapacity.limit));
    }
  }

  void trackFileCreated(const TrackFile& file) override {
    pendingFile_ = std::string(file.name);
    pendingRoute_ = run_->routes.entry(file.routes.fileRoute).code;
  }

  void lineBegins(const LineHeader& line, const RouteChoice& routes) override {
    lineRow_ = files_.rowsRead() - itemRows(line.refCount);
    lineRouteCode_ = line.routeCode;
    FeatureAnchor anchor{FeatureAnchor::Kind::line, lineOrdinal_++};
    lineAnchor_ = anchor;
    if (pendingFile_) {
      checkTrackFileName(*pendingFile_, pendingRoute_, anchor);
      pendingFile_.reset();
    }
    if (routes.lineRoute > loadedRoutes_) {
      auto [entry, added] = unnamedRoutes_.try_emplace(line.routeCode, 0);
      if (added) {
        entry->second =
            add(CheckKind::unnamedRoute, {lineRow_},
                {trLater("route %1$s of a line is not in the route ledger: track file %2$s"),
                 {codeText(line.routeCode), trackFileOf(routes.fileRoute)}},
                anchor, {{"route", line.routeCode}, {"track_file", trackFileOf(routes.fileRoute)}});
      } else {
        result_.findings[entry->second].rows.push_back(lineRow_);
      }
    }
    if (nearLimit(line.refCount, kReferencesOfOneLineCapacity.limit)) {
      add(CheckKind::nearCapacity, {lineRow_},
          {trLater("a line of route %1$s with %2$s link references of at most %3$s (npe)"),
           {codeText(line.routeCode), std::to_string(line.refCount),
            std::to_string(kReferencesOfOneLineCapacity.limit)}},
          anchor,
          withRoute(capacityFields("npe", line.refCount, kReferencesOfOneLineCapacity.limit),
                    line.routeCode));
    }
  }

  void lineReferences(std::span<const LinkReference> references) override {
    references_.assign(references.begin(), references.end());
    referenceIndex_ = 0;
  }

  void segment(const RouteChoice&, int32_t, std::span<const Point> points, bool matched) override {
    size_t index = referenceIndex_++;
    int64_t row = lineRow_ + 1 + static_cast<int64_t>(index / 5);
    LinkReference ref = index < references_.size() ? references_[index] : LinkReference{};
    std::vector<std::string> where = {std::to_string(index + 1), codeText(ref.refKeyA),
                                      codeText(ref.refKeyB), codeText(lineRouteCode_)};
    std::vector<FindingField> fields = {{"route", lineRouteCode_},
                                        {"reference", static_cast<int64_t>(index + 1)},
                                        {"keys", std::array<int64_t, 2>{ref.refKeyA, ref.refKeyB}}};
    if (!matched) {
      add(CheckKind::unmatchedReference, {row, lineRow_},
          {trLater("reference %1$s (keys %2$s %3$s) of a line of route %4$s matches no link: no "
                   "segment"),
           where},
          lineAnchor_, std::move(fields));
      return;
    }
    proximity_.addLine(points);
    if (distinctPoints(points, 2) < 2) {
      size_t distinct = distinctPoints(points, 2);
      where.push_back(std::to_string(distinct));
      add(CheckKind::shortSegment, {row, lineRow_},
          {distinct == 1 ? trLater("reference %1$s (keys %2$s %3$s) of a line of route %4$s: a "
                                   "segment of %5$s distinct point")
                         : trLater("reference %1$s (keys %2$s %3$s) of a line of route %4$s: a "
                                   "segment of %5$s distinct points"),
           where},
          lineAnchor_,
          with(std::move(fields),
               {"distinct_points", static_cast<int64_t>(distinctPoints(points, 2))}));
    }
  }

  void linesEnd(const LineCounts&) override {
    for (const StationAt& station : stations_) {
      if (proximity_.near(station.at, kFarFromLinesKilometres)) continue;
      add(CheckKind::stationFarFromLines, {station.row},
          {trLater("station %1$s (%2$s) at %3$s is more than 1 km from every line"),
           {codeText(station.code), station.label, positionText(station.at)}},
          {FeatureAnchor::Kind::station, station.ordinal},
          stationFields(station.code, station.label, station.at));
    }
    if (nearLimit(run_->routes.count(), kRouteLedgerCapacity.limit)) {
      add(CheckKind::nearCapacity, {2},
          {trLater("%1$s routes (ledger and unnamed) of at most %2$s (nrt)"),
           {std::to_string(run_->routes.count()), std::to_string(kRouteLedgerCapacity.limit)}},
          {}, capacityFields("nrt", run_->routes.count(), kRouteLedgerCapacity.limit));
    }
  }

 private:
  struct StationAt {
    LonLat at;
    int64_t row;
    int64_t code;
    std::string label;
    int32_t ordinal;
  };

  // A finding's text: its message (English, marked for the catalog) and the values it names.
  struct Said {
    const char* message;
    std::vector<std::string> values;
  };

  size_t add(CheckKind kind, std::vector<int64_t> rows, Said said, FeatureAnchor anchor,
             std::vector<FindingField> fields) {
    std::string text = formatText(said.message, said.values);
    result_.findings.push_back({kind, std::move(rows), std::move(text), anchor, true,
                                std::move(fields), said.message, std::move(said.values)});
    return result_.findings.size() - 1;
  }

  std::string trackFileOf(int32_t fileRoute) const {
    auto found = fileNames_.find(run_->routes.entry(fileRoute).code);
    return found == fileNames_.end() ? std::string() : found->second;
  }

  void checkLinks(const RunContext& run) {
    int64_t row = kNodeSectionFirstRow + std::max(run.header.nodeRows, 0);
    for (int32_t i = 1; i <= run.links.linkCount(); ++i) {
      const LinkTable::Link& link = run.links.link(i);
      std::span<const Point> points = run.links.points(i);
      FeatureAnchor anchor{FeatureAnchor::Kind::link, i - 1};
      std::vector<std::string> keys = {std::to_string(i), codeText(link.keyA), codeText(link.keyB)};
      size_t distinct = distinctPoints(points, 2);
      if (distinct < 2) {
        add(CheckKind::shortLink, {row},
            {link.pointCount == 1 ? trLater("link %1$s (keys %2$s %3$s) has %4$s point, %5$s "
                                            "distinct")
                                  : trLater("link %1$s (keys %2$s %3$s) has %4$s points, %5$s "
                                            "distinct"),
             with(keys, {std::to_string(link.pointCount), std::to_string(distinct)})},
            anchor,
            with(with(linkFields(i, link), {"points", int64_t{link.pointCount}}),
                 {"distinct_points", static_cast<int64_t>(distinct)}));
      }
      if (nearLimit(link.pointCount, kPointsOfOneLinkCapacity.limit)) {
        add(CheckKind::nearCapacity, {row},
            {trLater("link %1$s (keys %2$s %3$s) has %4$s points of at most %5$s (npk)"),
             with(keys, {std::to_string(link.pointCount),
                         std::to_string(kPointsOfOneLinkCapacity.limit)})},
            anchor, [&] {
              std::vector<FindingField> fields =
                  capacityFields("npk", link.pointCount, kPointsOfOneLinkCapacity.limit);
              for (FindingField& field : linkFields(i, link)) fields.push_back(std::move(field));
              return fields;
            }());
      }
      checkLinkPoints(points, row, keys, anchor, linkFields(i, link));
      row += 1 + itemRows(link.pointCount);
    }
  }

  // One finding a link: its first outlying point, and how many it has.
  void checkLinkPoints(std::span<const Point> points, int64_t row, std::vector<std::string> keys,
                       FeatureAnchor anchor, std::vector<FindingField> fields) {
    size_t outlying = 0;
    size_t first = 0;
    for (size_t k = 0; k < points.size(); ++k) {
      if (isPlausiblePosition(lonLatOf(points[k]))) continue;
      if (outlying++ == 0) first = k;
    }
    if (outlying == 0) return;
    LonLat at = lonLatOf(points[first]);
    const char* message = outlyingLinkPoint(at, outlying > 1);
    Said said{message, with(std::move(keys), {std::to_string(first + 1), positionText(at),
                                              std::to_string(outlying)})};
    fields.push_back({"point", static_cast<int64_t>(first + 1)});
    fields.push_back({"position", at});
    fields.push_back({"outlying_points", static_cast<int64_t>(outlying)});
    add(CheckKind::outlyingPosition, {row + 1 + static_cast<int64_t>(first / 5), row},
        std::move(said), anchor, std::move(fields));
  }

  void checkTrackFileName(const std::string& name, int64_t routeCode, FeatureAnchor anchor) {
    fileNames_.emplace(routeCode, name);
    auto [clash, earlier] = trackFileNames_.see(name, lineRow_, routeCode);
    if (clash == TrackFileNames::Clash::none) return;
    std::vector<FindingField> fields =
        trackFileFields(name, routeCode, earlier->name, earlier->routeCode);
    if (clash == TrackFileNames::Clash::sameName) {
      add(CheckKind::trackFileTwice, {lineRow_, earlier->row},
          {trLater("track file %1$s of route %2$s is the file of route %3$s too: railconv stops "
                   "here with failure 10"),
           {name, codeText(routeCode), codeText(earlier->routeCode)}},
          anchor, std::move(fields));
    } else if (clash == TrackFileNames::Clash::sameUtf8Name) {
      add(CheckKind::trackFileTwice, {lineRow_, earlier->row},
          {trLater("track file %1$s of route %2$s and %3$s of route %4$s are one file where file "
                   "names are UTF-8: railconv stops here with failure 10 there"),
           {name, codeText(routeCode), earlier->name, codeText(earlier->routeCode)}},
          anchor, std::move(fields));
    } else {
      add(CheckKind::trackFileCase, {lineRow_, earlier->row},
          {trLater("track file %1$s of route %2$s and %3$s of route %4$s differ only in letter "
                   "case: one file on Windows (failure 10 there)"),
           {name, codeText(routeCode), earlier->name, codeText(earlier->routeCode)}},
          anchor, std::move(fields));
    }
  }

  const RowTrackingFiles& files_;
  CheckResult& result_;
  const RunContext* run_ = nullptr;
  int32_t loadedRoutes_ = 0;
  int32_t stationOrdinal_ = 0;
  int32_t lineOrdinal_ = 0;
  int64_t lineRow_ = 0;
  int64_t lineRouteCode_ = 0;
  FeatureAnchor lineAnchor_;
  std::vector<LinkReference> references_;
  size_t referenceIndex_ = 0;
  std::optional<std::string> pendingFile_;
  int64_t pendingRoute_ = 0;
  std::map<int64_t, size_t> unnamedStations_;  // code: its finding
  std::map<int64_t, size_t> unnamedRoutes_;
  std::map<int64_t, std::string> fileNames_;  // file route code: its track file's name
  TrackFileNames trackFileNames_;
  std::vector<StationAt> stations_;
  LineProximity proximity_;
};

// railconv's failure line, at the row being read when it met the fault.
Finding failureFinding(const RunFailure& failure, int64_t rowsRead) {
  std::vector<int64_t> rows;
  const char* message = "%s";
  std::vector<std::string> values = {failure.line()};
  if (failure.number() == kEndOfFile) {
    message = trLater("%1$s (the file ends after row %2$s)");
    values.push_back(std::to_string(rowsRead));
  }
  if (rowsRead > 0) rows.push_back(rowsRead);
  std::string text = formatText(message, values);
  return {CheckKind::stop, rows,
          std::move(text), {},
          false,           {{"failure", int64_t{failure.number()}}},
          message,         std::move(values)};
}

Finding capacityLimitFinding(const CapacityLimit& limit, int64_t rowsRead) {
  const char* message = trLater("railconv stops at a capacity limit: %1$s %2$s");
  std::vector<std::string> values = {std::string(limit.text), std::to_string(limit.value)};
  std::string text = formatText(message, values);
  return {CheckKind::stop,
          {rowsRead},
          std::move(text),
          {},
          true,
          {{"capacity_limit", std::string(limit.text)}, {"count", int64_t{limit.value}}},
          message,
          std::move(values)};
}

}  // namespace

std::vector<const Finding*> CheckResult::of(CheckKind kind) const {
  std::vector<const Finding*> found;
  for (const Finding& finding : findings) {
    if (finding.kind == kind) found.push_back(&finding);
  }
  return found;
}

CheckResult checkRailwayData(FileSystem& files, const std::string& railwayDataFile, Datum datum) {
  CheckResult result;
  RowTrackingFiles tracked(files);
  result.railwayDataFile = tracked.pathForMessages(railwayDataFile);
  RunContext run(tracked);
  run.inputFileName = railwayDataFile;
  DataCheck check(tracked, result);
  WalkSink* sinks[] = {&check};
  const RunOutcome outcome = runToOutcome([&] {
    runLoadPass(run, check);
    // The check lists every track file name built twice instead of stopping at the first.
    walkNetwork(run, datum, sinks, WalkRules{.stopAtRepeatedTrackFile = false});
  });
  if (outcome.failure) {
    result.stopStatus = outcome.exitStatus;
    result.findings.push_back(failureFinding(*outcome.failure, tracked.rowsRead()));
  } else if (outcome.capacityLimit) {
    result.stopStatus = outcome.exitStatus;
    result.findings.push_back(capacityLimitFinding(*outcome.capacityLimit, tracked.rowsRead()));
  }
  return result;
}

}  // namespace railconv
