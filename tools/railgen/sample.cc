/*
 * Turns small constant tables into a complete Network. sampleNetwork runs addNodes, addLinks and
 * addLines in that order, because links look up nodes by id and lines look up links by number,
 * both being table positions counted from 1. The later steps also write back into the nodes:
 * addLinks counts link ends, and addLines sets the line serial and marks line ends. The tables
 * include deliberate odd cases, such as a station and a route code with no ledger entry, parallel
 * links and a reversed reference.
 */
#include "tools/railgen/sample.h"

#include <array>
#include <cstdint>
#include <set>
#include <string_view>

#include "tools/railgen/geography.h"
#include "tools/railgen/random.h"

namespace railgen {
namespace {

struct SampleNode {
  double lat;
  double lon;
  std::int64_t stationCode;  // 0 for a plain node
};

// Node ids are the positions in this list, from 1.
constexpr std::array<SampleNode, 16> kNodes = {{
    {38.1716, 140.8917, 1130101},  // 1 名取
    {38.2002, 140.8884, 0},        // 2
    {38.2265, 140.8844, 1130102},  // 3 長町
    {38.2601, 140.8824, 1130103},  // 4 仙台
    {38.3013, 140.9456, 1130104},  // 5 岩切
    {38.3170, 140.9650, 1130199},  // 6 a station that the ledger lacks
    {38.3333, 140.9916, 1130105},  // 7 利府
    {38.2203, 140.8798, 2210101},  // 8 長町南
    {38.2606, 140.8800, 2210102},  // 9 仙台 (subway)
    {38.3225, 140.8814, 2210103},  // 10 泉中央
    {38.1500, 140.9000, 5130101},  // 11 美田園
    {38.1394, 140.9236, 5130102},  // 12 仙台空港
    {38.3677, 141.0617, 4140101},  // 13 松島海岸
    {38.3780, 141.0560, 0},        // 14
    {38.3905, 141.0620, 4140102},  // 15 高城町
    {38.3400, 140.8900, 0},        // 16
}};

// from and to are node ids, counted from 1; points is the number of shape points asked for, not
// counting anything else about the link.
struct SampleLink {
  std::int32_t from;
  std::int32_t to;
  std::int32_t points;
  std::int64_t routeCode;
};

// Lines refer to these entries by position, so inserting or moving one means renumbering the
// ranges in kLines.
constexpr std::array<SampleLink, 14> kLinks = {{
    {1, 2, 4, 12000100},
    {2, 3, 3, 12000100},
    {3, 4, 6, 12000100},
    {4, 5, 7, 12000100},
    {5, 6, 3, 12000101},
    {6, 7, 2, 12000101},
    {8, 9, 5, 22000200},
    {9, 10, 8, 22000200},
    {1, 11, 3, 51000300},
    {11, 12, 4, 51000300},
    {11, 12, 2, 51000300},  // a second track between the same two nodes
    {13, 14, 2, 41000401},
    {14, 15, 1, 41000401},
    {10, 16, 3, 22000205},
}};

// Covers the links firstLink to lastLink, both included. They must run end to end in table order,
// because the line's end nodes are read from the first and last of them.
struct SampleLine {
  std::int64_t routeCode;
  std::int32_t firstLink;  // link numbers from 1
  std::int32_t lastLink;
  bool reversedReference;  // adds the last link's keys reversed, which match no link
};

constexpr std::array<SampleLine, 6> kLines = {{
    {12000100, 1, 4, false},
    {12000101, 5, 6, false},
    {22000200, 7, 8, false},
    {22000205, 14, 14, true},  // a route code that the ledger lacks
    {51000300, 9, 11, false},
    {41000401, 12, 13, false},
}};

struct SampleStation {
  std::int64_t code;
  std::string_view name;
};

// Has no entry for 1130199, the code of node 6, so that station node stays without a name.
constexpr std::array<SampleStation, 12> kStations = {{
    {1130101, "\x96\xBC\x8E\xE6\x89\x77"},                           // 名取駅
    {1130102, "\x92\xB7\x92\xAC\x89\x77"},                           // 長町駅
    {1130103, "\x90\xE5\x91\xE4\x89\x77"},                           // 仙台駅
    {1130104, "\x8A\xE2\x90\xD8\x89\x77"},                           // 岩切駅
    {1130105, "\x97\x98\x95\x7B\x89\x77"},                           // 利府駅
    {2210101, "\x92\xB7\x92\xAC\x93\xEC\x89\x77"},                   // 長町南駅
    {2210102, "\x90\xE5\x91\xE4 \x92\x6E\x89\xBA\x93\x53\x89\x77"},  // 仙台 地下鉄駅
    {2210103, "\x90\xF2\x92\x86\x89\x9B\x89\x77"},                   // 泉中央駅
    {4140101, "\x8F\xBC\x93\x87\x81\x40\x8A\x43\x8A\xDD\x89\x77"},   // 松島　海岸駅
    {4140102, "\x8D\x82\x8F\xE9\x92\xAC\x89\x77"},                   // 高城町駅
    {5130101, "\x94\xFC\x93\x63\x89\x80\x89\x77"},                   // 美田園駅
    {5130102, "\x90\xE5\x91\xE4\x8B\xF3\x8D\x60\x89\x77"},           // 仙台空港駅
}};

struct SampleRoute {
  std::int64_t code;
  std::int32_t operatorNumber;
  std::int32_t kind;
  std::string_view name;
};

// Leaves out 22000205, which link 14 and the fourth line use.
constexpr std::array<SampleRoute, 5> kRoutes = {{
    {12000100, 120, 2, "\x93\x8C\x96\x6B\x96\x7B\x90\xFC"},  // 東北本線
    {12000101, 120, 2,
     "\x93\x8C\x96\x6B\x96\x7B\x90\xFC \x97\x98\x95\x7B\x8E\x78\x90\xFC"},  // 東北本線
                                                                            // 利府支線
    {22000200, 221, 3,
     "\x90\xE5\x91\xE4\x8E\x73\x92\x6E\x89\xBA\x93\x53\x81\x40\x93\xEC\x96\x6B\x90"
     "\xFC"},  // 仙台市地下鉄　南北線
    {41000401, 414, 4,
     "\x8B\x7B\x8F\xE9\x93\x64\x93\x53 \x8F\xBC\x93\x87\x8E\x78\x90\xFC"},  // 宮城電鉄
                                                                            // 松島支線
    {51000300, 513, 5,
     "\x90\xE5\x91\xE4\x8B\xF3\x8D\x60\x93\x53\x93\xB9\x90\xFC"},  // 仙台空港鉄道線
}};

// Fixed, so the link shapes start from the same draws on each run; another value would change the
// bundled sample.
constexpr std::uint64_t kSampleShapeSeed = 2024;
constexpr std::int32_t kMiyagi = 4;

void addNodes(Network& network) {
  for (std::size_t i = 0; i < kNodes.size(); ++i) {
    Node node;
    node.id = static_cast<std::int32_t>(i + 1);
    node.position = rounded(fromDegrees(kNodes[i].lat, kNodes[i].lon));
    node.stationCode = kNodes[i].stationCode;
    // Starts as 1 for a station and 0 for a plain node; addLines later raises it to 2 at the ends
    // of lines.
    node.stationFlag = node.stationCode != 0 ? 1 : 0;
    node.prefecture = kMiyagi;
    node.elevation = 10 + static_cast<std::int32_t>(i) * 3;
    network.nodes.push_back(node);
  }
}

void addLinks(Network& network) {
  Random random(kSampleShapeSeed, 0);
  for (std::size_t i = 0; i < kLinks.size(); ++i) {
    const SampleLink& s = kLinks[i];
    // These references stay valid because no node is added while links are built.
    Node& a = network.nodes[static_cast<std::size_t>(s.from) - 1];
    Node& b = network.nodes[static_cast<std::size_t>(s.to) - 1];
    Link link;
    link.keyA = a.id;
    link.keyB = b.id;
    link.serial = static_cast<std::int32_t>(i + 1);
    link.routeCode = s.routeCode;
    // The leading digits of the route code choose the tracks: 12000100 / 1000000 is 12 and gives
    // 2, while 22000200 gives 22 and so 1.
    link.tracks = s.routeCode / 1000000 == 12 ? 2 : 1;
    // Taken before appendLinkPoints extends the shared array, so it is the index where this link's
    // points begin.
    link.firstPoint = network.points.size();
    link.pointCount = s.points;
    appendLinkPoints(a.position, b.position, s.points, random, network.points);
    // Measured between the two end nodes, not along the shape points, so both links from 11 to 12
    // get the same length in spite of 4 and 2 points.
    link.lengthMetres =
        static_cast<std::int32_t>(metresBetween(toPosition(a.position), toPosition(b.position)));
    // Parallel links count separately: node 11 gains three ends, one from link 9 and one each from
    // links 10 and 11.
    ++a.linkEnds;
    ++b.linkEnds;
    network.links.push_back(link);
  }
}

// Works because addNodes gives ids by position; id must be from 1 to the number of nodes.
Node& nodeById(Network& network, std::int32_t id) {
  return network.nodes[static_cast<std::size_t>(id) - 1];
}

void addLines(Network& network) {
  for (std::size_t i = 0; i < kLines.size(); ++i) {
    const SampleLine& s = kLines[i];
    Line line;
    line.serial = static_cast<std::int32_t>(i + 1);
    line.routeCode = s.routeCode;
    // Noted before any push, so that the references added below can be counted as the growth of
    // the array.
    line.firstReference = network.references.size();
    line.firstNode = network.links[static_cast<std::size_t>(s.firstLink) - 1].keyA;
    line.lastNode = network.links[static_cast<std::size_t>(s.lastLink) - 1].keyB;
    for (std::int32_t k = s.firstLink; k <= s.lastLink; ++k) {
      const Link& link = network.links[static_cast<std::size_t>(k) - 1];
      network.references.push_back({link.keyA, link.keyB, link.tracks});
      if (s.reversedReference && k == s.lastLink) {
        network.references.push_back({link.keyB, link.keyA, link.tracks});
      }
      line.lengthMetres += link.lengthMetres;
      for (std::int32_t id : {link.keyA, link.keyB}) {
        Node& node = nodeById(network, id);
        if (node.lineSerial == 0) node.lineSerial = line.serial;
      }
    }
    std::set<std::int32_t> stops;
    for (std::int32_t k = s.firstLink; k <= s.lastLink; ++k) {
      const Link& link = network.links[static_cast<std::size_t>(k) - 1];
      for (std::int32_t id : {link.keyA, link.keyB}) {
        if (nodeById(network, id).stationFlag != 0) stops.insert(id);
      }
    }
    line.stationCount = static_cast<std::int32_t>(stops.size());
    line.referenceCount =
        static_cast<std::int32_t>(network.references.size() - line.firstReference);
    network.lines.push_back(line);
    for (std::int32_t end : {line.firstNode, line.lastNode}) {
      Node& node = nodeById(network, end);
      // A plain end node such as 16 keeps 0. Since the station count tests for non-zero, a node
      // marked 2 here still counts as a station in later lines.
      if (node.stationFlag != 0) node.stationFlag = 2;
    }
  }
}

}  // namespace

Network sampleNetwork() {
  Network network;
  network.title = "RAILGEN-SAMPLE-SENDAI";
  addNodes(network);
  addLinks(network);
  addLines(network);
  for (const SampleStation& s : kStations) {
    // The name is copied into a std::string, so the network owns its text.
    network.stations.push_back({s.code, kMiyagi, std::string(s.name)});
  }
  for (const SampleRoute& s : kRoutes) {
    network.routes.push_back({s.code, s.operatorNumber, s.kind, std::string(s.name)});
  }
  return network;
}

}  // namespace railgen
