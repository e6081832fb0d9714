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
// more: what goes to one file unless it alone exceeds --max-features or the file's weight.
struct RouteUnit {
  std::vector<RouteFeature> pieces;
  std::vector<const LineFeature*> lines;
  std::string note;         // a limit this route alone exceeds
  bool overBudget = false;  // it weighs more than a file may: its pieces go over files
  int64_t code = 0;         // the route's
  int64_t features() const { return static_cast<int64_t>(pieces.size() + lines.size()); }
};

int64_t lineWeight(const LineFeature& line) {
  int64_t points = 0;
  for (PointRange part : line.parts) points += part.count;
  return points + kFeatureWeight;
}

int64_t pieceWeight(const NetworkFeatures& features, const RouteFeature& piece) {
  int64_t points = 0;
  for (PointRange part : piece.parts) points += drawnPoints(features, part);
  return points + kFeatureWeight;
}

// The route's parts in runs of at most `maxPoints` drawn points, each run a whole number of
// segments; a segment above the limit alone makes a run of its own.
std::vector<std::vector<PointRange>> pieceParts(const NetworkFeatures& features,
                                                const RouteFeature& route, int64_t maxPoints) {
  std::vector<std::vector<PointRange>> pieces(1);
  int64_t points = 0;
  for (PointRange part : route.parts) {
    const int64_t adds = drawnPoints(features, part);
    if (maxPoints > 0 && points > 0 && points + adds > maxPoints) {
      pieces.emplace_back();
      points = 0;
    }
    pieces.back().push_back(part);
    points += adds;
  }
  return pieces;
}

bool hasSegmentOver(const NetworkFeatures& features, const RouteFeature& route, int64_t maxPoints) {
  return maxPoints > 0 && std::any_of(route.parts.begin(), route.parts.end(), [&](PointRange part) {
           return drawnPoints(features, part) > maxPoints;
         });
}

// `budget` is the weight a file of the route's group may take (0: no limit): a route with its
// lines above it is cut into tracks that each fit, as --max-points cuts them.
RouteUnit unitOf(const NetworkFeatures& features, const RouteFeature& route, int64_t maxPoints,
                 std::vector<const LineFeature*> lines, int64_t budget) {
  RouteUnit unit;
  unit.lines = std::move(lines);
  int64_t weight = pieceWeight(features, route);
  for (const LineFeature* line : unit.lines) weight += lineWeight(*line);
  unit.overBudget = budget > 0 && weight > budget;
  int64_t limit = maxPoints;
  if (unit.overBudget) {
    const int64_t fits = std::max<int64_t>(1, budget - kFeatureWeight);
    limit = limit > 0 ? std::min(limit, fits) : fits;
  }
  std::vector<std::vector<PointRange>> pieces = pieceParts(features, route, limit);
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
                (limit == maxPoints ? " tracks of at most --max-points"
                                    : " tracks to keep each file within --max-bytes");
  }
  if (hasSegmentOver(features, route, maxPoints)) {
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

  NetworkPart take(const std::string& group, std::string holds, std::string note) {
    NetworkPart part{group, group, std::move(holds), std::move(note), std::move(features_), {}, 0};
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

// The limits of a file: features and weight, 0 for none.
struct FileLimits {
  int64_t features = 0;
  int64_t weight = 0;
  // Whether a file that holds `features` of `weight` takes no more of `adds` more weight.
  bool full(int64_t features, int64_t weight, int64_t adds) const {
    if (features == 0) return false;
    return (this->features > 0 && features + 1 > this->features) ||
           (this->weight > 0 && weight + adds > this->weight);
  }
};

// The pieces and lines of a route too big for one file, in files of their own: the index of
// the file each goes to, in the order pieces then lines.
std::vector<int64_t> spreadFiles(const NetworkFeatures& network, const RouteUnit& unit,
                                 const FileLimits& limits) {
  std::vector<int64_t> fileOf;
  int64_t file = 0;
  int64_t features = 0;
  int64_t weight = 0;
  auto place = [&](int64_t adds) {
    if (limits.full(features, weight, adds)) {
      ++file;
      features = 0;
      weight = 0;
    }
    fileOf.push_back(file);
    ++features;
    weight += adds;
  };
  for (const RouteFeature& piece : unit.pieces) place(pieceWeight(network, piece));
  for (const LineFeature* line : unit.lines) place(lineWeight(*line));
  return fileOf;
}

// The units of one group into files within `limits`; a unit above them alone is spread over
// files of its own, each told so.
class GroupPacker {
 public:
  GroupPacker(const NetworkFeatures& network, const GroupKey& key, const FileLimits& limits,
              std::vector<NetworkPart>& parts)
      : network_(network), key_(key), limits_(limits), parts_(parts), builder_(network) {}

  void add(const RouteUnit& unit) {
    int64_t weight = 0;
    for (const RouteFeature& piece : unit.pieces) weight += pieceWeight(network_, piece);
    for (const LineFeature* line : unit.lines) weight += lineWeight(*line);
    const bool overFeatures = limits_.features > 0 && unit.features() > limits_.features;
    if (held_ > 0 && ((limits_.features > 0 && held_ + unit.features() > limits_.features) ||
                      (limits_.weight > 0 && heldWeight_ + weight > limits_.weight))) {
      close();
    }
    if (overFeatures || unit.overBudget) {
      addAlone(unit, overFeatures);
      return;
    }
    for (const RouteFeature& piece : unit.pieces) builder_.addRoute(piece);
    for (const LineFeature* line : unit.lines) builder_.addLine(*line);
    held_ += unit.features();
    heldWeight_ += weight;
    note(unit.note);
  }

  void close() {
    if (builder_.empty()) return;
    parts_.push_back(builder_.take(key_.name, key_.holds, notes_));
    held_ = 0;
    heldWeight_ = 0;
    notes_.clear();
  }

 private:
  void note(const std::string& text) {
    if (!text.empty()) notes_ += (notes_.empty() ? "" : "; ") + text;
  }

  // This route alone exceeds the file's limits: its pieces and lines over several files.
  void addAlone(const RouteUnit& unit, bool overFeatures) {
    const std::vector<int64_t> fileOf = spreadFiles(network_, unit, limits_);
    const int64_t files = fileOf.back() + 1;
    if (files == 1) {
      // Cut into tracks that together fit one file (its lines aside): a file of its own.
      note(unit.note);
      for (const RouteFeature& piece : unit.pieces) builder_.addRoute(piece);
      for (const LineFeature* line : unit.lines) builder_.addLine(*line);
      close();
      return;
    }
    const std::string code = std::to_string(unit.code);
    const std::string why =
        overFeatures ? "more features than --max-features" : "more than --max-bytes";
    size_t at = 0;
    auto spread = [&](int64_t file) {
      note("route " + code + " spread over " + std::to_string(files) + " files (" + why +
           "), this file " + std::to_string(file + 1) + " of them");
      close();
    };
    note(unit.note);
    for (const RouteFeature& piece : unit.pieces) {
      if (at > 0 && fileOf[at] != fileOf[at - 1]) spread(fileOf[at - 1]);
      builder_.addRoute(piece);
      ++at;
    }
    for (const LineFeature* line : unit.lines) {
      if (at > 0 && fileOf[at] != fileOf[at - 1]) spread(fileOf[at - 1]);
      builder_.addLine(*line);
      ++at;
    }
    spread(fileOf.back());
  }

  const NetworkFeatures& network_;
  const GroupKey& key_;
  const FileLimits& limits_;
  std::vector<NetworkPart>& parts_;
  PartBuilder builder_;
  int64_t held_ = 0;
  int64_t heldWeight_ = 0;
  std::string notes_;
};

void packGroup(const NetworkFeatures& network, const GroupKey& key,
               const std::vector<RouteUnit>& units, const FileLimits& limits,
               std::vector<NetworkPart>& parts) {
  const size_t first = parts.size();
  GroupPacker packer(network, key, limits, parts);
  for (const RouteUnit& unit : units) packer.add(unit);
  packer.close();
  nameFiles(parts, first, key.name);
}

// Stations or links alone, in files within `limits`; `weight` tells a feature's.
template <typename Feature, typename Add, typename Weight>
void packLayer(const NetworkFeatures& network, const std::vector<Feature>& features,
               const std::string& name, const FileLimits& limits, Add add, Weight weight,
               std::vector<NetworkPart>& parts) {
  const size_t first = parts.size();
  PartBuilder builder(network);
  int64_t held = 0;
  int64_t heldWeight = 0;
  for (const Feature& feature : features) {
    const int64_t adds = weight(feature);
    if (limits.full(held, heldWeight, adds)) {
      parts.push_back(builder.take(name, name, ""));
      held = 0;
      heldWeight = 0;
    }
    add(builder, feature);
    ++held;
    heldWeight += adds;
  }
  if (!builder.empty()) parts.push_back(builder.take(name, name, ""));
  nameFiles(parts, first, name);
}

// The limits of each file of a group: --max-features, and the byte budget of its name.
struct SplitLimits {
  const SplitOptions& options;
  const SplitBudgets& budgets;
  FileLimits operator()(const std::string& group) const {
    auto budget = budgets.find(group);
    return FileLimits{options.maxFeatures, budget == budgets.end() ? 0 : budget->second};
  }
};

// The lines of each route's track file, in file order, and those of no route's.
struct TrackFileLines {
  std::unordered_map<int64_t, std::vector<const LineFeature*>> byRoute;
  std::vector<const LineFeature*> unplaced;
};

TrackFileLines linesByTrackFile(const NetworkFeatures& features, bool lines) {
  TrackFileLines held;
  if (!lines) return held;
  std::unordered_map<int64_t, bool> routeCodes;
  for (const RouteFeature& route : features.routes) routeCodes[route.code] = true;
  for (const LineFeature& line : features.lines) {
    if (routeCodes.contains(line.fileRouteCode)) {
      held.byRoute[line.fileRouteCode].push_back(&line);
    } else {
      held.unplaced.push_back(&line);
    }
  }
  return held;
}

// Groups by their names, in the order of the names, routes in file order within each.
using RouteGroups = std::map<std::string, std::pair<GroupKey, std::vector<RouteUnit>>>;

// The route units of the split (each route with the lines of its track file) in their groups;
// the lines are taken out of `lines`.
RouteGroups routeGroups(const NetworkFeatures& features, const SplitOptions& options, bool routes,
                        TrackFileLines& lines, const SplitLimits& limits) {
  RouteGroups groups;
  for (const RouteFeature& route : features.routes) {
    std::vector<const LineFeature*> its;
    if (auto found = lines.byRoute.find(route.code); found != lines.byRoute.end()) {
      its = std::move(found->second);
      lines.byRoute.erase(found);
    }
    if (!routes && its.empty()) continue;
    GroupKey key = groupOf(features, route, options.by);
    const int64_t budget = limits(key.name).weight;
    RouteUnit unit;
    if (routes) {
      unit = unitOf(features, route, options.maxPoints, std::move(its), budget);
    } else {
      // Lines without their routes still go where their routes would.
      unit.lines = std::move(its);
      int64_t weight = 0;
      for (const LineFeature* line : unit.lines) weight += lineWeight(*line);
      unit.overBudget = budget > 0 && weight > budget;
    }
    unit.code = route.code;
    groups[key.name].first = key;
    groups[key.name].second.push_back(std::move(unit));
  }
  return groups;
}

// Stations or links in files named `name`, or by --split-by mesh in files of each square
// ("NAME-SQUARE", the squares in the order of their codes).
template <typename Feature, typename Square, typename Add, typename Weight>
void packBySquare(const NetworkFeatures& network, const std::vector<Feature>& features,
                  const std::string& name, bool byMesh, const SplitLimits& limits, Square squareOf,
                  Add add, Weight weight, std::vector<NetworkPart>& parts) {
  if (!byMesh) {
    packLayer(network, features, name, limits(name), add, weight, parts);
    return;
  }
  std::map<std::string, std::vector<Feature>> squares;
  for (const Feature& feature : features) squares[squareOf(network, feature)].push_back(feature);
  for (const auto& [square, inSquare] : squares) {
    const std::string squareName = name + "-" + square;
    packLayer(network, inSquare, squareName, limits(squareName), add, weight, parts);
  }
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

int64_t partWeight(const NetworkPart& part) {
  const NetworkFeatures& held = part.features;
  int64_t weight = static_cast<int64_t>(held.stations.size()) * (1 + kFeatureWeight);
  for (const RouteFeature& route : held.routes) weight += pieceWeight(held, route);
  for (const LineFeature& line : held.lines) weight += lineWeight(line);
  for (const LinkFeature& link : held.links) weight += link.line.count + kFeatureWeight;
  return weight;
}

bool cannotBeSmaller(const NetworkPart& part) {
  const NetworkFeatures& held = part.features;
  if (featureTotal(held) != 1) return false;
  if (held.routes.empty()) return true;
  const std::vector<PointRange>& runs = held.routes.front().parts;
  return std::count_if(runs.begin(), runs.end(),
                       [&held](PointRange run) { return drawnPoints(held, run) > 0; }) <= 1;
}

std::vector<NetworkPart> splitNetwork(const NetworkFeatures& features, const SplitOptions& options,
                                      const std::vector<NetworkLayer>& layers,
                                      const SplitBudgets& budgets) {
  const SplitLimits limits{options, budgets};
  TrackFileLines lines = linesByTrackFile(features, written(layers, NetworkLayer::lines));
  const RouteGroups groups =
      routeGroups(features, options, written(layers, NetworkLayer::routes), lines, limits);
  std::vector<NetworkPart> parts;
  const bool byMesh =
      std::find(options.by.begin(), options.by.end(), SplitKey::mesh) != options.by.end();
  if (written(layers, NetworkLayer::stations)) {
    packBySquare(
        features, features.stations, "stations", byMesh, limits,
        [](const NetworkFeatures&, const StationFeature& s) { return meshCode(s.position); },
        [](PartBuilder& builder, const StationFeature& s) { builder.addStation(s); },
        [](const StationFeature&) { return 1 + kFeatureWeight; }, parts);
  }
  for (const auto& [name, group] : groups) {
    packGroup(features, group.first, group.second, limits(name), parts);
  }
  if (!lines.unplaced.empty()) {
    std::vector<LineFeature> other;
    for (const LineFeature* line : lines.unplaced) other.push_back(*line);
    packLayer(
        features, other, "lines", limits("lines"),
        [](PartBuilder& builder, const LineFeature& line) { builder.addLine(line); }, lineWeight,
        parts);
  }
  if (written(layers, NetworkLayer::links)) {
    packBySquare(
        features, features.links, "links", byMesh, limits,
        [](const NetworkFeatures& network, const LinkFeature& link) {
          std::span<const LonLat> points = network.positions(link.line);
          return points.empty() ? std::string("none") : meshCode(points.front());
        },
        [](PartBuilder& builder, const LinkFeature& link) { builder.addLink(link); },
        [](const LinkFeature& link) { return link.line.count + kFeatureWeight; }, parts);
  }
  return parts;
}

}  // namespace railconv
