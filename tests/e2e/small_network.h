// A small valid network that the fault tests spoil one way at a time, with the bytes that a
// whole run over it writes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/expected_outputs.h"
#include "tests/e2e/railway_file_builder.h"

namespace railconv::e2e {

inline const std::string kAozoraTrack = "21" + kAozoraLine + ".trk";    // 21青空線.trk
inline const std::string kAkasakaTrack = "22" + kAkasakaLine + ".trk";  // 22赤坂線.trk
// The same two with UTF-8 file names
inline const std::string kAozoraTrackUtf8 = "21\xE9\x9D\x92\xE7\xA9\xBA\xE7\xB7\x9A.trk";
inline const std::string kAkasakaTrackUtf8 = "22\xE8\xB5\xA4\xE5\x9D\x82\xE7\xB7\x9A.trk";

constexpr int32_t kDegree = 36000;

// Points on whole degrees, so that the track files hold exact decimal text.
inline std::vector<Point> wholeDegreePoints(size_t count, int32_t firstLat) {
  std::vector<Point> points;
  for (size_t i = 0; i < count; ++i) {
    points.push_back({(139 + static_cast<int32_t>(i % 2)) * kDegree,
                      (firstLat + static_cast<int32_t>(i % 3)) * kDegree});
  }
  return points;
}

// One station node in the ledger and one plain node; a 7-point link (two point rows) and a
// 2-point link; a line of route 21000300 over both links and one of route 22000100 over the
// second; one station; two routes.
inline RailwayFile smallNetwork() {
  RailwayFile file;
  file.nodes = {{140 * kDegree, 36 * kDegree, 1, 1001}, {139 * kDegree, 35 * kDegree, 0, 0}};
  file.links = {{1001, 2001, wholeDegreePoints(7, 35)}, {1002, 2002, wholeDegreePoints(2, 40)}};
  file.lines = {{1, 21000300, {{1001, 2001}, {1002, 2002}}}, {1, 22000100, {{1002, 2002}}}};
  file.stations = {{1001, kAozoraStation}};
  file.routes = {{21000300, 3, kAozoraLine}, {22000100, 3, kAkasakaLine}};
  return file;
}

struct SmallNetworkOutputs {
  std::string ledger;
  std::string stationPot;
  std::string aozoraTrack;
  std::string akasakaTrack;
  std::string console;              // the prompt and every row of a whole run
  std::string consoleBeforeTracks;  // the prompt and the rows before the first track file
};

inline SmallNetworkOutputs smallNetworkOutputs() {
  RailwayFile file = smallNetwork();
  SmallNetworkOutputs out;
  out.ledger = ledgerRow(21000300, 3, kAozoraLine) + ledgerRow(22000100, 3, kAkasakaLine);
  out.stationPot = kTokyoDatumLine + stationLine(kAozoraStation, file.nodes[0]);
  out.aozoraTrack = trackHeader(false) + trackSegment(kAozoraLine, 1, file.links[0].points) +
                    trackSegment(kAozoraLine, 2, file.links[1].points);
  out.akasakaTrack = trackHeader(false) + trackSegment(kAkasakaLine, 1, file.links[1].points);
  out.consoleBeforeTracks = kPrompt + linkCountRow(2) + stationRows(1, 0);
  out.console = out.consoleBeforeTracks + newTrackFileRow(1, 1, kAozoraLine, kAozoraLine) +
                newTrackFileRow(2, 2, kAkasakaLine, kAkasakaLine) + lineRows(2, 0);
  return out;
}

// A folder's files by name: what a run leaves beside its input.
using Files = std::map<std::string, std::string>;

// Every file of a whole run over the small network, typed as "input.txt" and named in Shift-JIS.
inline Files smallNetworkFiles(const std::string& input) {
  const SmallNetworkOutputs out = smallNetworkOutputs();
  return {{"input.txt", input},
          {kLedgerName, out.ledger},
          {"station.pot", out.stationPot},
          {kAozoraTrack, out.aozoraTrack},
          {kAkasakaTrack, out.akasakaTrack}};
}

}  // namespace railconv::e2e
