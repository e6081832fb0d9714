// A small network as the walk would collect it, built in the test: names in Shift-JIS,
// positions near Sendai on the Tokyo datum.
#pragma once

#include <string>

#include "features/network_features.h"

namespace railconv::gis_test {

inline constexpr const char* kSendai = "\x90\xE5\x91\xE4";                          // 仙台
inline constexpr const char* kSendaiUtf8 = "\xE4\xBB\x99\xE5\x8F\xB0";              // 仙台
inline constexpr const char* kSenzan = "\x90\xE5\x8E\x52\x90\xFC";                  // 仙山線
inline constexpr const char* kSenzanUtf8 = "\xE4\xBB\x99\xE5\xB1\xB1\xE7\xB7\x9A";  // 仙山線

inline LonLat at(double lonSeconds, double latSeconds) {
  // Tenths of an arc-second as the railway data file has them, in degrees.
  return LonLat{lonSeconds / 36000.0, latSeconds / 36000.0};
}

inline NetworkFeatures sampleFeatures() {
  NetworkFeatures features;
  features.datum = Datum::tokyo;
  features.stations = {
      {1001, kSendai, true, at(5071680, 1377000)},
      {1002, "Kita", true, at(5071800, 1377600)},
      // 0000001003無名駅: a station the ledger lacks
      {1003, "0000001003\x96\xB3\x96\xBC\x89\x77", false, at(5072000, 1378000)},
  };
  // The parts of routes and lines are runs of the links' points, as the collector makes them.
  PointRange a = appendPoints(
      features, Polyline{at(5071680, 1377000), at(5071700, 1377300), at(5071800, 1377600)});
  PointRange b = appendPoints(features, Polyline{at(5071800, 1377600), at(5072000, 1378000)});
  PointRange c = appendPoints(features, Polyline{at(5072000, 1378000)});
  PointRange none = appendPoints(features, Polyline{});
  features.links = {{1, 2, 3, a}, {2, 3, 2, b}, {3, 3, 1, c}, {4, 5, 0, none}};
  features.routes = {
      {21000100, 3, kSenzan, std::string("21") + kSenzan + ".trk", true, 2, 4, {a, b, c}},
      // An unnamed route that the conversion appends, with no positions.
      {21000200, 5, "Tohoku", "21Tohoku.trk", false, 1, 1, {}},
  };
  features.lines = {
      {21000100, 21000100, 2, {a, b}, kSenzan, 3},
      // A branch without a ledger entry of its own, merged into its base's track file.
      {21000105, 21000100, 2, {c}, "", 0},
      {21000200, 21000200, 1, {}, "Tohoku", 5},
  };
  features.unnamedStations = 1;
  return features;
}

}  // namespace railconv::gis_test
