/*
 * Builds the networks that the map tests draw and unpacks the data that a page holds. The hostile
 * and outlier networks start as the Sendai one and change routes and stations by index, so the
 * order of its lists must stay as it is. A route's parts refer to points held by the network,
 * which appendPoints puts there and positions looks up. Reading a page goes the other way: base64,
 * decompression, a header of sizes, then the JSON.
 */
#include "tests/map/test_networks.h"

#include <optional>
#include <span>
#include <string>

#include "map/page_geometry.h"

namespace railconv {
namespace {

// Adds the points to the network at once, so the route that comes back belongs in that same
// network and no other.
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

}  // namespace

NetworkFeatures sendaiNetwork() {
  NetworkFeatures network;
  network.datum = Datum::wgs84;
  // The braces fix the order of evaluation, so points are appended in route order. The first
  // route's second part starts on the very point where its first part ends, which lets the two be
  // drawn as one run.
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
  // This route has kind 5 but leaves the ledger, so no route of the class kind5 remains.
  network.routes.back().inLedger = false;
  network.stations = {
      station(1130101, "\x90\xE5\x91\xE4", {140.882, 38.260}),                 // 仙台
      station(1130102, "\x88\xA4\x8E\x71", {140.600, 38.330}),                 // 愛子
      station(2210101, "\x90\xF2\x92\x86\x89\x9B", {140.865, 38.370}),         // 泉中央
      station(2210199, "2210199\x96\xB3\x96\xBC\x89\x77", {140.875, 38.300}),  // 2210199無名駅
      station(3310101, "\x92\xB7\x92\xAC", {140.880, 38.200}),                 // 長町
  };
  network.stations[3].inLedger = false;
  // Nothing here derives the two counters from the flags, so they must be changed together.
  network.unnamedStations = 1;
  network.unnamedRoutes = 1;
  return network;
}

NetworkFeatures hostileNetwork() {
  NetworkFeatures network = sendaiNetwork();
  network.routes[0].name = "\"><script>window.pwned=1</script>";
  network.routes[0].trackFile = "x\"></title><script>window.pwned=2</script>.trk";
  network.routes[1].name = "A&B<C>'D'\x01\x1B\x7F";
  network.routes[2].name = "\x90\xE5\x91\xE4\x82";  // 仙台 and a lone lead byte
  network.routes[2].trackFile = "33\x90\xE5\x91\xE4\x82.trk";
  network.stations[0].name = "<img src=x onerror=\"window.pwned=3\">";
  // The name already looks escaped; it has to be escaped again to be shown as it stands.
  network.stations[1].name = "]]><!--&amp;";
  return network;
}

NetworkFeatures outlierNetwork() {
  NetworkFeatures network = sendaiNetwork();
  network.stations.push_back(station(9990001, "\x8B\xF3\x94\x92", {0, 0}));  // 空白
  // A blank point in the middle of the kind 3 route's line, and one far out to sea.
  Polyline withBlank;
  for (LonLat at : network.positions(network.routes[1].parts.front())) {
    // True once, before the third of the four points, so the blank lands in the middle.
    if (withBlank.size() == 2) withBlank.push_back({0, 0});
    withBlank.push_back(at);
  }
  network.routes[1].parts.front() = appendPoints(network, withBlank);
  std::span<const LonLat> tram = network.positions(network.routes[2].parts.front());
  // The points are copied out before appendPoints adds to the network they are viewed in.
  Polyline withSea(tram.begin(), tram.end());
  withSea.push_back({160.5, 38.2});
  network.routes[2].parts.front() = appendPoints(network, withSea);
  return network;
}

std::string fromBase64(std::string_view text) {
  const std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    size_t digit = alphabet.find(c);
    // Anything outside the alphabet ends the text, be it padding or a line break.
    if (digit == std::string_view::npos) break;
    bits = bits << 6 | static_cast<uint32_t>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
      // Keeps only the bits not yet written, so the buffer cannot overflow. "TWE=" leaves 4 bits
      // after "M", then 2 after "a", which are dropped.
      bits &= (1u << count) - 1;
    }
  }
  return bytes;
}

std::string pageDataJson(const std::string& page) {
  const std::string_view open = "id=\"mapData\">";
  size_t from = page.find(open);
  if (from == std::string::npos) return "";
  from += open.size();
  std::optional<std::string> payload =
      decompressed(fromBase64(std::string_view(page).substr(from, page.find('<', from) - from)));
  if (!payload) return "";
  uint64_t size = 0;
  size_t at = 0;
  // The first size is the JSON's length, lowest seven bits first: 0xE8 0x07 is 104 + 7 * 128 =
  // 1000.
  for (int shift = 0; at < payload->size(); shift += 7) {
    auto byte = static_cast<uint8_t>((*payload)[at++]);
    size |= uint64_t(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  // Five more sizes follow the first.
  for (int k = 0; k < 5; ++k) {
    while (at < payload->size() && (static_cast<uint8_t>((*payload)[at]) & 0x80)) ++at;
    // Steps over the last byte of a size, the one without the high bit. The values are not needed,
    // since the JSON comes first after them.
    ++at;
  }
  return payload->substr(at, size);
}

}  // namespace railconv
