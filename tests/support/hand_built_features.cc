/*
 * Fills NetworkFeatures values by hand. Coordinates go into the network through appendPoints, and
 * routes, links and lines keep only the PointRange it returns, so a range has meaning only with
 * the network it was appended to. hostileNetwork and outlierNetwork start from sendaiNetwork and
 * alter entries by index, which ties them to the order of its routes and stations; sampleFeatures
 * is built on its own.
 */
#include "tests/support/hand_built_features.h"

#include <span>
#include <vector>

namespace railconv {
namespace {

RouteFeature route(NetworkFeatures& network, int64_t code, int32_t kind, std::string name,
                   std::string trackFile, const std::vector<Polyline>& parts) {
  RouteFeature feature;
  feature.code = code;
  feature.kind = kind;
  feature.name = std::move(name);
  feature.trackFile = std::move(trackFile);
  feature.lines = 1;
  feature.segments = static_cast<int32_t>(parts.size());
  for (const Polyline& part : parts) feature.parts.push_back(appendPoints(network, part));
  return feature;
}

StationFeature station(int64_t code, std::string name, LonLat position) {
  return {code, std::move(name), true, position};
}

// Tenths of an arc-second as the railway data file has them, in degrees.
LonLat at(double lonSeconds, double latSeconds) {
  // For station 1001, 5071680 / 36000 = 140.88 and 1377000 / 36000 = 38.25.
  return LonLat{lonSeconds / 36000.0, latSeconds / 36000.0};
}

}  // namespace

NetworkFeatures sendaiNetwork() {
  NetworkFeatures network;
  network.datum = Datum::wgs84;
  network.routes = {
      // ＪＲ仙山線
      route(network, 1130100, 1, "\x82\x69\x82\x71\x90\xE5\x8E\x52\x90\xFC",
            "1130100\x82\x69\x82\x71\x90\xE5\x8E\x52\x90\xFC.trk",
            {{{140.882, 38.260}, {140.850, 38.280}, {140.800, 38.300}},
             {{140.800, 38.300}, {140.700, 38.310}, {140.600, 38.330}}}),
      // 地下鉄南北線
      route(network, 2210100, 3, "\x92\x6E\x89\xBA\x93\x53\x93\xEC\x96\x6B\x90\xFC",
            "2210100\x92\x6E\x89\xBA\x93\x53\x93\xEC\x96\x6B\x90\xFC.trk",
            {{{140.882, 38.260}, {140.875, 38.300}, {140.870, 38.330}, {140.865, 38.370}}}),
      // 仙台市電
      route(network, 3310100, 4, "\x90\xE5\x91\xE4\x8E\x73\x93\x64",
            "3310100\x90\xE5\x91\xE4\x8E\x73\x93\x64.trk",
            {{{140.882, 38.260}, {140.920, 38.240}, {140.960, 38.230}}}),
      // 宮城交通線
      route(network, 4410100, 6, "\x8B\x7B\x8F\xE9\x8C\xF0\x92\xCA\x90\xFC",
            "4410100\x8B\x7B\x8F\xE9\x8C\xF0\x92\xCA\x90\xFC.trk",
            {{{140.882, 38.260}, {140.880, 38.200}, {140.870, 38.150}}}),
      // 21000305無名路線
      route(network, 21000305, 5, "21000305\x96\xB3\x96\xBC\x98\x48\x90\xFC",
            "21000305\x96\xB3\x96\xBC\x98\x48\x90\xFC.trk",
            {{{140.960, 38.230}, {141.000, 38.280}, {141.020, 38.320}}}),
  };
  // The helper does not set inLedger, so the unnamed route is marked here through back() and has
  // to stay last in the list.
  network.routes.back().inLedger = false;
  network.stations = {
      station(1130101, "\x90\xE5\x91\xE4", {140.882, 38.260}),                 // 仙台
      station(1130102, "\x88\xA4\x8E\x71", {140.600, 38.330}),                 // 愛子
      station(2210101, "\x90\xF2\x92\x86\x89\x9B", {140.865, 38.370}),         // 泉中央
      station(2210199, "2210199\x96\xB3\x96\xBC\x89\x77", {140.875, 38.300}),  // 2210199無名駅
      station(3310101, "\x92\xB7\x92\xAC", {140.880, 38.200}),                 // 長町
  };
  // Index 3 is station 2210199; the two counts below are kept in step with the flags by hand.
  network.stations[3].inLedger = false;
  network.unnamedStations = 1;
  network.unnamedRoutes = 1;
  return network;
}

NetworkFeatures hostileNetwork() {
  NetworkFeatures network = sendaiNetwork();
  // Each script sets its own number, 1 for a route name, 2 for a track file and 3 for a station
  // name, which tells them apart if one runs.
  network.routes[0].name = "\"><script>window.pwned=1</script>";
  network.routes[0].trackFile = "x\"></title><script>window.pwned=2</script>.trk";
  network.routes[1].name = "A&B<C>'D'\x01\x1B\x7F";
  network.routes[2].name = "\x90\xE5\x91\xE4\x82";  // 仙台 and a lone lead byte
  network.routes[2].trackFile = "33\x90\xE5\x91\xE4\x82.trk";
  network.stations[0].name = "<img src=x onerror=\"window.pwned=3\">";
  // The entity is already escaped, so it shows whether the "&" itself gets escaped again.
  network.stations[1].name = "]]><!--&amp;";
  return network;
}

NetworkFeatures outlierNetwork() {
  NetworkFeatures network = sendaiNetwork();
  network.stations.push_back(station(9990001, "\x8B\xF3\x94\x92", {0, 0}));  // 空白
  // A blank point in the middle of the kind 3 route's line, and one far out to sea.
  Polyline withBlank;
  // The blank goes in before the third of the four points, so the line both runs to 0/0 and comes
  // back from it.
  for (LonLat at : network.positions(network.routes[1].parts.front())) {
    if (withBlank.size() == 2) withBlank.push_back({0, 0});
    withBlank.push_back(at);
  }
  network.routes[1].parts.front() = appendPoints(network, withBlank);
  std::span<const LonLat> tram = network.positions(network.routes[2].parts.front());
  // Copied out first, because the span looks into the network that appendPoints then adds to.
  Polyline withSea(tram.begin(), tram.end());
  withSea.push_back({160.5, 38.2});
  network.routes[2].parts.front() = appendPoints(network, withSea);
  return network;
}

NetworkFeatures sampleFeatures() {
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
  // Starts at the last point of a, and c is the last point of b alone, so the three runs join end
  // to end.
  PointRange b = appendPoints(features, Polyline{at(5071800, 1377600), at(5072000, 1378000)});
  PointRange c = appendPoints(features, Polyline{at(5072000, 1378000)});
  PointRange none = appendPoints(features, Polyline{});
  features.links = {{1, 2, 3, a}, {2, 3, 2, b}, {3, 3, 1, c}, {4, 5, 0, none}};
  features.routes = {
      {21000100, 3, kSenzan, std::string("21") + kSenzan + ".trk", true, 2, 4, {a, b, c}},
      // An unnamed route that the conversion appends, with no positions.
      {21000200, 5, "Tohoku", "21Tohoku.trk", false, 1, 1, {}},
  };
  // The third values of the two lines based on 21000100, 2 + 2, make up that route's 4, although
  // it has only three parts: the count is set apart from the ranges.
  features.lines = {
      {21000100, 21000100, 2, {a, b}, kSenzan, 3},
      // A branch without a ledger entry of its own, merged into its base's track file.
      {21000105, 21000100, 2, {c}, "", 0},
      {21000200, 21000200, 1, {}, "Tohoku", 5},
  };
  features.unnamedStations = 1;
  return features;
}

}  // namespace railconv
