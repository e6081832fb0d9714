/*
 * Builds the features in memory from the calls of one network walk. The link table is copied
 * first, so that a matched segment later adds only its link's run of points, not the points. A
 * track file must be announced before its lines, and a line's start and references before its
 * segments, because the later calls look up what the earlier ones stored. The function at the end
 * runs the load pass before the walk.
 */
#include "features/network_collector.h"

#include <algorithm>

#include "input/load_pass.h"
#include "input/railway_records.h"
#include "network/coordinates.h"

namespace railconv {
namespace {

LonLat lonLatOf(const Point& point) {
  return LonLat{degreesOf(point.lon), degreesOf(point.lat)};
}

size_t pointCountOf(const LinkTable& links) {
  size_t count = 0;
  for (int32_t i = 1; i <= links.linkCount(); ++i) count += links.points(i).size();
  return count;
}

}  // namespace

void NetworkCollector::walkBegins(const RunContext& run, Datum datum) {
  run_ = &run;
  features_.datum = datum;
  features_.links.reserve(static_cast<size_t>(run.links.linkCount()));
  features_.points.reserve(pointCountOf(run.links));
  // Link records follow the node rows, so the first link's row is counted on from them; a negative
  // node count is taken as 0.
  int64_t row = kFirstNodeRow + std::max(run.header.nodeRows, 0);
  for (int32_t i = 1; i <= run.links.linkCount(); ++i) {
    const LinkTable::Link& link = run.links.link(i);
    std::span<const Point> points = run.links.points(i);
    // The run starts at the present end of the points, so it is taken before they are appended:
    // links of 3 and 2 points get the runs {0, 3} and {3, 2}.
    PointRange line{static_cast<uint32_t>(features_.points.size()),
                    static_cast<uint32_t>(points.size())};
    for (const Point& point : points) features_.points.push_back(lonLatOf(point));
    features_.links.push_back({link.keyA, link.keyB, link.pointCount, line, row});
    row += recordRows(link.pointCount);
  }
}

void NetworkCollector::station(const StationNode& node) {
  Point at{node.node.nodeLon, node.node.nodeLat};
  features_.stations.push_back({node.node.stationCode, std::string(node.label), node.inLedger,
                                lonLatOf(at), kFirstNodeRow + node.nodeIndex});
}

void NetworkCollector::stationsEnd(const StationCounts& counts) {
  features_.unnamedStations = counts.unnamedCount;
}

void NetworkCollector::trackFileCreated(const TrackFile& file) {
  const RouteEntry& route = run_->routes.entry(file.routes.fileRoute);
  RouteFeature feature;
  feature.code = route.code;
  feature.kind = route.kind;
  feature.name = std::string(textBeforeFirstBlank(route.name));
  feature.trackFile = std::string(file.name);
  feature.inLedger = file.inLedger;
  features_.routes.push_back(std::move(feature));
  size_t index = static_cast<size_t>(file.routes.fileRoute);
  if (featureOfFileRoute_.size() <= index) featureOfFileRoute_.resize(index + 1, 0);
  // The size after the push is the feature's number from 1, which leaves 0 for routes without a
  // track file: if route 5 gets the first file, entry 5 becomes 1.
  featureOfFileRoute_[index] = static_cast<int32_t>(features_.routes.size());
}

// Requires that trackFileCreated() has run for this route. The reference holds until another route
// is added.
RouteFeature& NetworkCollector::routeOfFile(int32_t fileRoute) {
  return features_
      .routes[static_cast<size_t>(featureOfFileRoute_[static_cast<size_t>(fileRoute)] - 1)];
}

void NetworkCollector::lineBegins(const LineHeader& line, const RouteChoice& routes) {
  const RouteEntry& own = run_->routes.entry(routes.lineRoute);
  features_.lines.push_back({line.routeCode,
                             run_->routes.entry(routes.fileRoute).code,
                             0,
                             {},
                             std::string(textBeforeFirstBlank(own.name)),
                             own.kind});
  ++routeOfFile(routes.fileRoute).lines;
}

void NetworkCollector::lineReferences(std::span<const LinkReference> references) {
  references_.assign(references.begin(), references.end());
}

// A segment's points are those of the first link with its reference's keys: the part is that
// link's line.
void NetworkCollector::segment(const RouteChoice& routes, int32_t, std::span<const Point>,
                               bool matched) {
  LineFeature& line = features_.lines.back();
  RouteFeature& route = routeOfFile(routes.fileRoute);
  // Read before the count goes up: the segments counted so far give this one's index, so the third
  // segment reads entry 2.
  const LinkReference& reference = references_[static_cast<size_t>(line.segments)];
  ++line.segments;
  ++route.segments;
  if (!matched) return;
  // A match means the link exists, so the result is dereferenced unchecked. Links are numbered
  // from 1: link 1 is features_.links[0].
  int32_t link = *run_->links.findFirst(reference.refKeyA, reference.refKeyB);
  line.parts.push_back(features_.links[static_cast<size_t>(link - 1)].line);
  route.parts.push_back(line.parts.back());
}

void NetworkCollector::linesEnd(const LineCounts& counts) {
  features_.unnamedRoutes = counts.unnamedCount;
}

NetworkFeatures collectNetworkFeatures(FileSystem& files, const std::string& railwayDataFile,
                                       Datum datum) {
  RunContext run(files);
  run.inputFileName = railwayDataFile;
  LoadObserver silent;
  runLoadPass(run, silent);
  NetworkCollector collector;
  WalkSink* sinks[] = {&collector};
  walkNetwork(run, datum, sinks);
  // features() returns a reference, so without the move the whole network would be copied.
  return std::move(collector.features());
}

}  // namespace railconv
