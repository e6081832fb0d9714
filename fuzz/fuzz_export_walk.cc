// The export's reading of the network with arbitrary bytes as the railway data file: the load
// pass and the walk with the feature collector as the only sink, beside railconv's own run over
// the same bytes (both in memory). The typed name is "railway.txt", or "railway2K.txt" when the
// input's size is odd.
//
// Both must end the same way: the same exit status and failure line, or the same capacity
// limit; a run that railconv ends at one of its own output files (a track file name met twice,
// say) is one the export, which writes none of them, may carry on with. When both complete, the
// features must be what railconv wrote: one station per point row of station.pot with its
// label, one route per track file with the file's name and segment count and, for every
// segment with points, a part of as many points; the lines, links and unnamed counts of the
// console; every position finite and a whole number of tenths of an arc-second.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "features/network_collector.h"
#include "fuzz_checks.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/run_in_memory.h"

namespace {

using namespace railconv;
using railconv::fuzz::finding;

constexpr std::string_view kPointRowStart = "ORD=POI/tex=";
// What follows a label: "/ido=", 11 bytes, "/kei=", 11 bytes and the fixed rest.
constexpr size_t kAfterLabel = 5 + 11 + 5 + 11 + 41;
constexpr std::string_view kSegmentPointsHeader = "H  LATITUDE    LONGITUDE";
constexpr std::string_view kLinkCountText = "LINK DATA:";
// 台帳に無記載のノードデータ, 無名路線:
constexpr std::string_view kUnnamedStationsText =
    "\x91\xE4\x92\xA0\x82\xC9\x96\xB3\x8B\x4C\x8D\xDA\x82\xCC\x83\x6D\x81\x5B\x83\x68\x83\x66"
    "\x81\x5B\x83\x5E";
constexpr std::string_view kUnnamedRoutesText = "\x96\xB3\x96\xBC\x98\x48\x90\xFC:";

std::vector<std::string_view> rowsOf(std::string_view bytes) {
  std::vector<std::string_view> rows;
  while (!bytes.empty()) {
    size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) end = bytes.size();
    rows.push_back(bytes.substr(0, end));
    bytes.remove_prefix(std::min(bytes.size(), end + 2));
  }
  return rows;
}

// The 5-column count after `label` on the console row that has it.
int64_t consoleCount(std::string_view console, std::string_view label) {
  size_t at = console.find(label);
  if (at == std::string_view::npos || at + label.size() + 5 > console.size()) {
    finding("no console row %.*s", static_cast<int>(label.size()), label.data());
  }
  std::string digits(console.substr(at + label.size(), 5));
  return std::stoll(digits);
}

void checkPosition(const LonLat& at, const char* what) {
  for (double degrees : {at.lon, at.lat}) {
    // Exactly the double nearest to a whole number of tenths divided by 36000.
    double tenths = std::nearbyint(degrees * 36000);
    if (!std::isfinite(degrees) || tenths / 36000 != degrees) {
      finding("%s: position %.17g is no whole number of tenths", what, degrees);
    }
  }
}

void checkStations(const NetworkFeatures& features, const MemoryRun& railconv) {
  std::vector<std::string_view> labels;
  for (std::string_view row : rowsOf(railconv.files.files.at("station.pot"))) {
    if (!row.starts_with(kPointRowStart) || row.size() < kPointRowStart.size() + kAfterLabel) {
      continue;
    }
    labels.push_back(
        row.substr(kPointRowStart.size(), row.size() - kPointRowStart.size() - kAfterLabel));
  }
  if (labels.size() != features.stations.size()) {
    finding("%zu stations, station.pot has %zu", features.stations.size(), labels.size());
  }
  for (size_t i = 0; i < labels.size(); ++i) {
    if (features.stations[i].name != labels[i]) finding("station %zu: another label", i);
    checkPosition(features.stations[i].position, "station");
  }
  if (features.unnamedStations != consoleCount(railconv.console, kUnnamedStationsText)) {
    finding("unnamed stations differ from the console's count");
  }
}

void checkRoutes(const NetworkFeatures& features, const MemoryRun& railconv) {
  size_t trackFiles = 0;
  for (const auto& [name, bytes] : railconv.files.files) trackFiles += name.ends_with(".trk");
  if (trackFiles != features.routes.size()) {
    finding("%zu routes, %zu track files", features.routes.size(), trackFiles);
  }
  int64_t lines = 0;
  int64_t segments = 0;
  for (const RouteFeature& route : features.routes) {
    auto file = railconv.files.files.find(route.trackFile);
    if (file == railconv.files.files.end()) finding("a route names no track file");
    std::vector<size_t> pointsPerSegment;
    for (std::string_view row : rowsOf(file->second)) {
      if (row == kSegmentPointsHeader) pointsPerSegment.push_back(0);
      if (row.starts_with("T  N") && !pointsPerSegment.empty()) ++pointsPerSegment.back();
    }
    if (static_cast<size_t>(route.segments) != pointsPerSegment.size()) {
      finding("route of %d segments, its track file has %zu", route.segments,
              pointsPerSegment.size());
    }
    std::vector<size_t> partSizes;
    for (PointRange range : route.parts) {
      std::span<const LonLat> part = features.positions(range);
      for (const LonLat& at : part) checkPosition(at, "route");
      if (!part.empty()) partSizes.push_back(part.size());
    }
    std::erase(pointsPerSegment, 0);
    if (partSizes != pointsPerSegment) finding("route parts differ from the track file's segments");
    lines += route.lines;
    segments += route.segments;
  }
  int64_t lineSegments = 0;
  for (const LineFeature& line : features.lines) {
    if (line.parts.size() > static_cast<size_t>(line.segments)) finding("more parts than segments");
    lineSegments += line.segments;
  }
  if (lines != static_cast<int64_t>(features.lines.size()) || segments != lineSegments) {
    finding("routes and lines disagree on lines or segments");
  }
  if (features.unnamedRoutes != consoleCount(railconv.console, kUnnamedRoutesText)) {
    finding("unnamed routes differ from the console's count");
  }
}

void checkLinks(const NetworkFeatures& features, const MemoryRun& railconv) {
  if (static_cast<int64_t>(features.links.size()) !=
      consoleCount(railconv.console, kLinkCountText)) {
    finding("links differ from the console's count");
  }
  for (const LinkFeature& link : features.links) {
    std::span<const LonLat> line = features.positions(link.line);
    if (line.size() != static_cast<size_t>(std::max(link.points, 0))) {
      finding("a link of %d points has %zu", link.points, line.size());
    }
    for (const LonLat& at : line) checkPosition(at, "link");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = size % 2 == 1 ? "railway2K.txt" : "railway.txt";
  const std::string input(reinterpret_cast<const char*>(data), size);

  MemoryFileSystem exportFiles;
  exportFiles.files[name] = input;
  NetworkFeatures features;
  RunOutcome exported = runToOutcome(
      [&] { features = collectNetworkFeatures(exportFiles, name, datumOfRailwayDataFile(name)); });
  if (exportFiles.files.size() != 1 || exportFiles.files[name] != input) {
    finding("the export's reading wrote a file or changed the input");
  }

  MemoryRun railconv;
  railconv.files.files[name] = input;
  runInMemory(railconv, name);

  std::string exportedLine = exported.failure ? exported.failure->line() : "";
  if (exported.exitStatus != railconv.exitStatus || exportedLine != railconv.failureLine) {
    // railconv may stop at one of its own files, which the export does not write.
    bool atRailconvFile = !railconv.failureLine.empty() &&
                          railconv.failureLine.find(", unit 20, ") != std::string::npos;
    if (!atRailconvFile) {
      finding("export ended with %d (%s), railconv with %d (%s)", exported.exitStatus,
              exportedLine.c_str(), railconv.exitStatus, railconv.failureLine.c_str());
    }
    return 0;
  }
  if (exported.capacityLimit &&
      railconv.console.find(exported.capacityLimit->text) == std::string::npos) {
    finding("the export's capacity limit is not railconv's");
  }
  if (exported.exitStatus != 0) return 0;
  if (features.datum != (name == "railway2K.txt" ? Datum::wgs84 : Datum::tokyo)) {
    finding("the features' datum is not the name's");
  }
  checkStations(features, railconv);
  checkRoutes(features, railconv);
  checkLinks(features, railconv);
  return 0;
}
