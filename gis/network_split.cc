#include "gis/network_split.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "features/line_geometry.h"
#include "features/network_writer.h"
#include "features/shown_names.h"
#include "network/file_name_characters.h"
#include "network/track_file_name.h"

namespace railconv {
namespace {

bool written(const std::vector<NetworkLayer>& layers, NetworkLayer layer) {
  return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

// The points a run adds to a track as written: none when it draws no line.
int64_t drawnPoints(const NetworkFeatures& features, PointRange run) {
  return drawsALine(features.positions(run)) ? run.count : 0;
}

// A route's operator: the prefix its track file's name begins with; "none" for a route whose
// name has none (an unnamed route's).
std::string operatorOf(const RouteFeature& route) {
  const std::string prefix = codePrefix(route.code);
  return route.trackFile.starts_with(prefix) ? hostFileNameCharacters(prefix) : "none";
}

// The square of a route: that of its first point that a line draws, "none" without one.
std::string meshOf(const NetworkFeatures& features, const RouteFeature& route) {
  for (PointRange part : route.parts) {
    std::span<const LonLat> points = features.positions(part);
    if (drawsALine(points)) return meshCode(points.front());
  }
  return "none";
}

struct GroupKey {
  std::string name;   // "21-kind3"
  std::string holds;  // "operator 21, kind 3"
};

GroupKey groupOf(const NetworkFeatures& features, const RouteFeature& route,
                 const std::vector<SplitKey>& by) {
  GroupKey key;
  for (SplitKey split : by) {
    if (!key.name.empty()) {
      key.name += "-";
      key.holds += ", ";
    }
    if (split == SplitKey::operatorCode) {
      key.name += operatorOf(route);
      key.holds += "operator " + operatorOf(route);
    } else if (split == SplitKey::mesh) {
      key.name += meshOf(features, route);
      key.holds += "mesh " + meshOf(features, route);
    } else {
      key.name += "kind" + std::to_string(route.kind);
      key.holds += "kind " + std::to_string(route.kind);
    }
  }
  if (by.empty()) key = {"routes", "routes"};
  return key;
}

// A route with its lines, its track cut into pieces of at most --max-points where it holds
// more: what goes to one file unless it alone exceeds --max-features.
struct RouteUnit {
  std::vector<RouteFeature> pieces;
  std::vector<const LineFeature*> lines;
  std::string note;  // a limit this route alone exceeds
  int64_t features() const { return static_cast<int64_t>(pieces.size() + lines.size()); }
};

// The route's parts in runs of at most `maxPoints` drawn points, each run a whole number of
// segments; a segment above the limit alone makes a run of its own.
std::vector<std::vector<PointRange>> pieceParts(const NetworkFeatures& features,
                                                const RouteFeature& route, int64_t maxPoints,
                                                bool& segmentOverLimit) {
  std::vector<std::vector<PointRange>> pieces(1);
  int64_t points = 0;
  for (PointRange part : route.parts) {
    const int64_t adds = drawnPoints(features, part);
    if (maxPoints > 0 && points > 0 && points + adds > maxPoints) {
      pieces.emplace_back();
      points = 0;
    }
    if (maxPoints > 0 && adds > maxPoints) segmentOverLimit = true;
    pieces.back().push_back(part);
    points += adds;
  }
  return pieces;
}

RouteUnit unitOf(const NetworkFeatures& features, const RouteFeature& route, int64_t maxPoints,
                 std::vector<const LineFeature*> lines) {
  RouteUnit unit;
  unit.lines = std::move(lines);
  bool segmentOverLimit = false;
  std::vector<std::vector<PointRange>> pieces =
      pieceParts(features, route, maxPoints, segmentOverLimit);
  for (size_t i = 0; i < pieces.size(); ++i) {
    RouteFeature piece = route;
    piece.parts = std::move(pieces[i]);
    if (pieces.size() > 1) {
      // The name shown, numbered: a blank name gets its code's fallback first, as it would show.
      piece.name = shownName(route) + " (" + std::to_string(i + 1) + "/" +
                   std::to_string(pieces.size()) + ")";
    }
    unit.pieces.push_back(std::move(piece));
  }
  const std::string code = std::to_string(route.code);
  if (pieces.size() > 1) {
    unit.note = "route " + code + " cut into " + std::to_string(pieces.size()) +
                " tracks of at most --max-points";
  }
  if (segmentOverLimit) {
    unit.note += std::string(unit.note.empty() ? "" : "; ") + "route " + code +
                 " has a segment of more points than --max-points, kept whole";
  }
  return unit;
}

// Copies runs of the network's points into a part's own, each once.
class PartBuilder {
 public:
  explicit PartBuilder(const NetworkFeatures& network) : network_(network) {
    features_.datum = network.datum;
  }

  PointRange copy(PointRange run) {
    auto [at, added] = copied_.emplace(key(run), PointRange{});
    if (added) at->second = appendPoints(features_, network_.positions(run));
    return at->second;
  }
  void addRoute(RouteFeature route) {
    for (PointRange& part : route.parts) part = copy(part);
    features_.routes.push_back(std::move(route));
  }
  void addLine(LineFeature line) {
    for (PointRange& part : line.parts) part = copy(part);
    features_.lines.push_back(std::move(line));
  }
  void addLink(LinkFeature link) {
    link.line = copy(link.line);
    features_.links.push_back(link);
  }
  void addStation(const StationFeature& station) { features_.stations.push_back(station); }
  bool empty() const { return featureTotal(features_) == 0; }

  NetworkPart take(std::string name, std::string holds, std::string note) {
    NetworkPart part{
        std::move(name), std::move(holds), std::move(note), std::move(features_), {}, 0};
    for (const RouteFeature& route : part.features.routes) {
      for (PointRange run : route.parts) part.trackPoints += drawnPoints(part.features, run);
    }
    const NetworkFeatures& held = part.features;
    if (!held.stations.empty()) part.layers.push_back(NetworkLayer::stations);
    if (!held.routes.empty()) part.layers.push_back(NetworkLayer::routes);
    if (!held.lines.empty()) part.layers.push_back(NetworkLayer::lines);
    if (!held.links.empty()) part.layers.push_back(NetworkLayer::links);
    features_ = NetworkFeatures{};
    features_.datum = network_.datum;
    copied_.clear();
    return part;
  }

 private:
  static uint64_t key(PointRange run) { return (uint64_t{run.first} << 32) | run.count; }

  const NetworkFeatures& network_;
  NetworkFeatures features_;
  std::unordered_map<uint64_t, PointRange> copied_;
};

// Names the files of one group: the group's name alone, or numbered when it takes several.
void nameFiles(std::vector<NetworkPart>& parts, size_t first, const std::string& name) {
  const size_t count = parts.size() - first;
  for (size_t i = first; i < parts.size(); ++i) {
    parts[i].name = count == 1 ? name : name + "-" + std::to_string(i - first + 1);
  }
}

// The units of one group into files of at most `maxFeatures` features; a unit above it alone
// is spread over files of its own, each told so.
void packGroup(const NetworkFeatures& network, const GroupKey& key,
               const std::vector<RouteUnit>& units, int64_t maxFeatures,
               std::vector<NetworkPart>& parts) {
  const size_t first = parts.size();
  PartBuilder builder(network);
  int64_t held = 0;
  std::string notes;
  auto close = [&] {
    if (builder.empty()) return;
    parts.push_back(builder.take(key.name, key.holds, notes));
    held = 0;
    notes.clear();
  };
  auto note = [&notes](const std::string& text) {
    if (!text.empty()) notes += (notes.empty() ? "" : "; ") + text;
  };
  for (const RouteUnit& unit : units) {
    if (maxFeatures > 0 && held > 0 && held + unit.features() > maxFeatures) close();
    if (maxFeatures > 0 && unit.features() > maxFeatures) {
      // This route alone exceeds the file's limit: its pieces and lines over several files.
      const std::string code = std::to_string(unit.pieces.front().code);
      const int64_t files = (unit.features() + maxFeatures - 1) / maxFeatures;
      int64_t file = 1;
      int64_t inFile = 0;
      auto spread = [&] {
        note("route " + code + " spread over " + std::to_string(files) +
             " files (more features than --max-features), this file " + std::to_string(file) +
             " of them");
        close();
        inFile = 0;
        ++file;
      };
      note(unit.note);
      for (const RouteFeature& piece : unit.pieces) {
        if (inFile == maxFeatures) spread();
        builder.addRoute(piece);
        ++inFile;
      }
      for (const LineFeature* line : unit.lines) {
        if (inFile == maxFeatures) spread();
        builder.addLine(*line);
        ++inFile;
      }
      spread();
      continue;
    }
    for (const RouteFeature& piece : unit.pieces) builder.addRoute(piece);
    for (const LineFeature* line : unit.lines) builder.addLine(*line);
    held += unit.features();
    note(unit.note);
  }
  close();
  nameFiles(parts, first, key.name);
}

// Stations or links alone, in files of at most `maxFeatures`.
template <typename Feature, typename Add>
void packLayer(const NetworkFeatures& network, const std::vector<Feature>& features,
               const std::string& name, int64_t maxFeatures, Add add,
               std::vector<NetworkPart>& parts) {
  const size_t first = parts.size();
  PartBuilder builder(network);
  int64_t held = 0;
  for (const Feature& feature : features) {
    if (maxFeatures > 0 && held == maxFeatures) {
      parts.push_back(builder.take(name, name, ""));
      held = 0;
    }
    add(builder, feature);
    ++held;
  }
  if (!builder.empty()) parts.push_back(builder.take(name, name, ""));
  nameFiles(parts, first, name);
}

}  // namespace

std::string meshCode(LonLat at) {
  const double row = std::floor(at.lat * 1.5);
  const double column = std::floor(at.lon - 100);
  if (!(row >= 0 && row <= 99 && column >= 0 && column <= 99)) return "outside";
  char code[5];
  std::snprintf(code, sizeof code, "%02d%02d", static_cast<int>(row), static_cast<int>(column));
  return code;
}

std::vector<NetworkPart> splitNetwork(const NetworkFeatures& features, const SplitOptions& options,
                                      const std::vector<NetworkLayer>& layers) {
  const bool routes = written(layers, NetworkLayer::routes);
  const bool lines = written(layers, NetworkLayer::lines);
  // The lines of each route's track file, in file order.
  std::unordered_map<int64_t, std::vector<const LineFeature*>> linesOf;
  std::vector<const LineFeature*> unplaced;
  std::unordered_map<int64_t, bool> routeCodes;
  for (const RouteFeature& route : features.routes) routeCodes[route.code] = true;
  if (lines) {
    for (const LineFeature& line : features.lines) {
      if (routeCodes.contains(line.fileRouteCode)) {
        linesOf[line.fileRouteCode].push_back(&line);
      } else {
        unplaced.push_back(&line);
      }
    }
  }
  // Groups in the order of their names, routes in file order within each.
  std::map<std::string, std::pair<GroupKey, std::vector<RouteUnit>>> groups;
  for (const RouteFeature& route : features.routes) {
    std::vector<const LineFeature*> its;
    if (auto found = linesOf.find(route.code); found != linesOf.end()) {
      its = std::move(found->second);
      linesOf.erase(found);
    }
    if (!routes) {
      // Lines without their routes still go where their routes would.
      if (its.empty()) continue;
      RouteUnit unit;
      unit.lines = std::move(its);
      GroupKey key = groupOf(features, route, options.by);
      groups[key.name].first = key;
      groups[key.name].second.push_back(std::move(unit));
      continue;
    }
    GroupKey key = groupOf(features, route, options.by);
    groups[key.name].first = key;
    groups[key.name].second.push_back(unitOf(features, route, options.maxPoints, std::move(its)));
  }
  std::vector<NetworkPart> parts;
  const bool byMesh =
      std::find(options.by.begin(), options.by.end(), SplitKey::mesh) != options.by.end();
  if (written(layers, NetworkLayer::stations)) {
    auto add = [](PartBuilder& builder, const StationFeature& s) { builder.addStation(s); };
    if (!byMesh) {
      packLayer(features, features.stations, "stations", options.maxFeatures, add, parts);
    } else {
      std::map<std::string, std::vector<StationFeature>> squares;
      for (const StationFeature& station : features.stations) {
        squares[meshCode(station.position)].push_back(station);
      }
      for (const auto& [square, stations] : squares) {
        packLayer(features, stations, "stations-" + square, options.maxFeatures, add, parts);
      }
    }
  }
  for (const auto& [name, group] : groups) {
    packGroup(features, group.first, group.second, options.maxFeatures, parts);
  }
  if (!unplaced.empty()) {
    std::vector<LineFeature> other;
    for (const LineFeature* line : unplaced) other.push_back(*line);
    packLayer(
        features, other, "lines", options.maxFeatures,
        [](PartBuilder& builder, const LineFeature& line) { builder.addLine(line); }, parts);
  }
  if (written(layers, NetworkLayer::links)) {
    auto add = [](PartBuilder& builder, const LinkFeature& link) { builder.addLink(link); };
    if (!byMesh) {
      packLayer(features, features.links, "links", options.maxFeatures, add, parts);
    } else {
      std::map<std::string, std::vector<LinkFeature>> squares;
      for (const LinkFeature& link : features.links) {
        std::span<const LonLat> points = features.positions(link.line);
        squares[points.empty() ? "none" : meshCode(points.front())].push_back(link);
      }
      for (const auto& [square, links] : squares) {
        packLayer(features, links, "links-" + square, options.maxFeatures, add, parts);
      }
    }
  }
  return parts;
}

}  // namespace railconv
