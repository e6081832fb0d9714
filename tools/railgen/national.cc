/*
 * Builds a repeatable random railway network from a seed and a scale. It works from plan to
 * record: routes are planned, lines are given to them and sized in links, and the lines are then
 * drawn as nodes, links and points. Stations, plain nodes and the final line records follow. The
 * steps share vectors that refer to each other by index, so build() must run them in its fixed
 * order. Each concern draws from its own random sequence, and within one sequence the order of
 * draws decides the result.
 */
#include "tools/railgen/national.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/railgen/geography.h"
#include "tools/railgen/names.h"
#include "tools/railgen/random.h"

namespace railgen {
namespace {

// A route code is a two-digit prefix, a four-digit route number and a two-digit branch number,
// which is 00 for a base route. Prefix 12, number 34 and branch 1 give 12003401.
constexpr std::int64_t kCodesPerPrefix = 1000000;
constexpr std::int64_t kCodesPerRouteNumber = 100;
constexpr std::int64_t kLastRouteNumber = 9999;
// Ledger codes climb from here by at most 3 an entry. Even 35,000 stations add only about 105,000,
// so they stay far below the codes of unnamed stations.
constexpr std::int64_t kFirstStationCode = 1100000;
constexpr std::int64_t kFirstUnnamedStationCode = 9000000;
constexpr int kTrunkLeastLinks = 1000;
constexpr int kTrunkMostLinks = 1490;
constexpr int kOrdinaryLineMostLinks = 1400;
constexpr int kOrdinaryLinkMostPoints = 40;
constexpr int kMostLinkMetres = 999999;
constexpr int kMostLineMetres = 99999999;
constexpr int kLinesPerRouteInOrder = 16;
constexpr std::int32_t kMostLinkEndsShown = 99;  // a two-column field

// Independent sequences, so that one part of the network can change without moving the
// others.
enum Stream : std::uint64_t {
  // The numbers are passed to Random together with the seed. Add new streams at the end, since one
  // put in between would renumber those after it.
  kRouteStream = 1,
  kNameStream,
  kLineStream,
  kShapeStream,
  kStationStream,
  kOrderStream,
  kNoiseStream,
};

// Where a line begins: at a new node near a city, at the end of the route's previous line, at a
// node of the base route, or at the head of a trunk corridor.
enum class LineStart { nearCity, afterPrevious, offBase, alongTrunk };

struct RoutePlan {
  Route route;
  bool listed = true;      // in the route ledger
  // An index into routes_, valid only once the routes are sorted. It stays -1 for base routes, for
  // orphan branches and for codes outside the ledger.
  int baseIndex = -1;      // the listed base route of a branch
  bool trunkLine = false;  // one line of 1,000 links or more along a trunk corridor
  std::size_t trunk = 0;
  // Node ids start at 1, so 0 means that no line of the route has been drawn yet. The node where
  // the first line starts is not counted, as it may belong to another route.
  std::int32_t firstNode = 0;  // first and last node that its lines brought
  std::int32_t lastNode = 0;
  std::int32_t lastLineEnd = 0;
  // Counted while lines are planned, so it is already known before anything is drawn.
  int lineCount = 0;
};

// The plan of one line, filled in stages: sizeLines sets the link count, the mark steps set the
// two link offsets (-1 for none), drawLine sets firstLink and orderLines sets the serial.
struct LinePlan {
  std::size_t route = 0;
  int flag = 1;
  LineStart start = LineStart::nearCity;
  int lineNumber = 0;  // among the lines of its route
  int linkCount = 1;
  int repeatAt = -1;        // a link that runs between the same two nodes as the one before
  int unmatchedAfter = -1;  // the link after whose reference a reversed one follows
  std::size_t firstLink = 0;
  std::int32_t serial = 0;
};

// The lower bound keeps rare cases present in small networks: at scale 0.001, 20 orphan branches
// would round to 0, but a `least` of 1 keeps one.
int scaled(double scale, double full, int least) {
  return std::max(least, static_cast<int>(std::lround(scale * full)));
}

// The limits are running totals, so kinds 1 to 6 get 2, 24, 8, 44, 16 and 6 per cent of the draws.
int drawKind(Random& random) {
  const double u = random.unit();
  if (u < 0.02) return 1;
  if (u < 0.26) return 2;
  if (u < 0.34) return 3;
  if (u < 0.78) return 4;
  if (u < 0.94) return 5;
  return 6;
}

int drawBranchCount(Random& random) {
  const double u = random.unit();
  if (u < 0.70) return 0;
  if (u < 0.90) return 1;
  if (u < 0.97) return 2;
  return 3;
}

// The two leading digits of a route code group the operators of one kind.
std::int64_t drawPrefix(int kind, Random& random) {
  // The ranges of the kinds do not overlap (11, 12-17, 21-25, 31-58, 71-79, 81-89), so routes of
  // different kinds can never get the same code.
  switch (kind) {
    case 1:
      return 11;
    case 2:
      return 12 + static_cast<std::int64_t>(random.below(6));
    case 3:
      return 21 + static_cast<std::int64_t>(random.below(5));
    case 5:
      return 71 + static_cast<std::int64_t>(random.below(9));
    case 6:
      return 81 + static_cast<std::int64_t>(random.below(9));
    default:
      return 31 + static_cast<std::int64_t>(random.below(28));
  }
}

int drawPointCount(Random& random) {
  const double u = random.unit();
  // Squaring the draw favours short links: 0.5 gives 11 points and 0.9 gives 33. The result is at
  // least 1 and stays within 40.
  return 1 + static_cast<int>(kOrdinaryLinkMostPoints * u * u);
}

// Most lines are short; a few run for hundreds of links.
double drawLineWeight(Random& random) {
  const double u = random.unit();
  // A draw of 0 gives weight 3, 0.5 gives about 5.8, and draws close to 1 give up to about 1,113.
  // The factor 0.97 keeps the divisor above zero.
  const double tail = 1.0 / (1.0 - 0.97 * u);
  return 2.0 + tail * tail;
}

std::int64_t unnamedStationCode(std::int64_t k) {
  // The codes rise unevenly but strictly, so different `k` never share one: 6 gives 9000072 and 7
  // gives 9000077.
  return kFirstUnnamedStationCode + 11 * k + k % 7;
}

// One step of selection sampling: takes the next of `candidates` items when `wanted` of
// them are still to be taken, so that exactly `wanted` are taken, each equally likely.
bool takeNext(Random& random, std::int64_t wanted, std::int64_t candidates) {
  // The caller must lower `candidates` after each item and `wanted` after each one taken. For 2 of
  // 5 the first chance is 2/5, then 1/4 if it was taken or 2/4 if not. Once both are equal every
  // item is taken, and with nothing wanted no random number is used up.
  return wanted > 0 &&
         static_cast<std::int64_t>(random.below(static_cast<std::uint64_t>(candidates))) < wanted;
}

enum class StationNodeKind { fresh, unnamed, twin };

// Holds the plans and the network under construction. An object serves for one build() only, since
// the network is moved out at the end.
class NationalBuilder {
 public:
  NationalBuilder(std::uint64_t seed, double scale, double denseLines, double noiseSpacing)
      : targets_(targetsForScale(scale)),
        seed_(seed),
        scale_(scale),
        denseLines_(denseLines),
        noiseSpacing_(noiseSpacing),
        routeRandom_(seed, kRouteStream),
        nameRandom_(seed, kNameStream),
        lineRandom_(seed, kLineStream),
        shapeRandom_(seed, kShapeStream),
        stationRandom_(seed, kStationStream),
        orderRandom_(seed, kOrderStream),
        noiseRandom_(seed, kNoiseStream) {}

  // The order matters. Links are marked only once the lines have their sizes, stations need the
  // line ends found while drawing, and plain nodes come after stations so that none of them
  // becomes one. Line records count stations, and nodes take the serials that orderLines gives.
  // Only listed routes are copied to the result; the others show up just as codes in lines and
  // links.
  Network build() {
    planListedRoutes();
    planOffLedgerRoutes();
    planLines();
    sizeLines();
    markRepeatedKeys();
    markUnmatchedReferences();
    chooseWidestLinks();
    drawLines();
    placeStations();
    addPlainNodes();
    orderLines();
    finishNodes();
    network_.title = title();
    for (std::size_t i = 0; i < listedCount_; ++i) network_.routes.push_back(routes_[i].route);
    return std::move(network_);
  }

 private:
  // --- routes -------------------------------------------------------------------------

  std::int64_t newBaseCode(int kind) {
    const std::int64_t prefix = drawPrefix(kind, routeRandom_);
    std::int64_t& number = nextRouteNumber_[prefix];
    // Numbers within a prefix only go up, by 1 or 2, so no base code is handed out twice. The cap
    // keeps the number within four digits, as 10000 would spill into the prefix.
    number += 1 + static_cast<std::int64_t>(routeRandom_.below(2));
    if (number > kLastRouteNumber) throw std::logic_error("route numbers of a prefix ran out");
    return prefix * kCodesPerPrefix + number * kCodesPerRouteNumber;
  }

  // Tries names until one gives a free track file name. There is no limit on attempts, so
  // `makeName` must give different names as `attempt` grows.
  template <class MakeName>
  std::string claimName(std::int64_t code, int kind, MakeName makeName) {
    for (int attempt = 0;; ++attempt) {
      std::string name = makeName(attempt);
      if (trackFileNames_.claim(code, kind, name)) return name;
    }
  }

  RoutePlan listedRoute(std::int64_t code, int kind, std::string name) {
    RoutePlan plan;
    plan.route.code = code;
    plan.route.kind = kind;
    // The prefix followed by the last digit of the route number: 12003401 gives 12 * 10 + 4 = 124.
    // The branch digits play no part, so a branch has the operator of its base.
    plan.route.operatorNumber =
        static_cast<std::int32_t>(code / kCodesPerPrefix * 10 + code / kCodesPerRouteNumber % 10);
    plan.route.name = std::move(name);
    return plan;
  }

  // Adds a base route and its branches, numbered from 1. Branch names are made from the base name
  // that was claimed, so the base has to come first.
  void addGroup(std::vector<RoutePlan>& plans, bool trunkLine, int branches) {
    const int kind = trunkLine ? 2 : drawKind(routeRandom_);
    const std::int64_t base = newBaseCode(kind);
    const std::size_t trunk = trunkCount_;
    std::string name = claimName(base, kind, [&](int attempt) {
      return trunkLine ? trunkRouteName(trunk, attempt) : routeName(kind, nameRandom_, attempt);
    });
    RoutePlan head = listedRoute(base, kind, name);
    head.trunkLine = trunkLine;
    head.trunk = trunk;
    if (trunkLine) ++trunkCount_;
    plans.push_back(head);
    for (int b = 1; b <= branches; ++b) {
      const std::int64_t code = base + b;
      plans.push_back(listedRoute(code, kind, claimName(code, kind, [&](int attempt) {
                                    return branchRouteName(name, nameRandom_, attempt);
                                  })));
    }
  }

  // A branch whose base route the ledger does not hold: it gets a file of its own.
  void addOrphanBranch(std::vector<RoutePlan>& plans) {
    const int kind = drawKind(routeRandom_);
    const std::int64_t base = newBaseCode(kind);
    const std::int64_t code = base + routeRandom_.between(1, 3);
    // The base name only serves to make the branch name. It is not claimed, because no listed
    // route will carry it.
    const std::string baseName = routeName(kind, nameRandom_, 0);
    plans.push_back(listedRoute(code, kind, claimName(code, kind, [&](int attempt) {
                                  return branchRouteName(baseName, nameRandom_, attempt);
                                })));
  }

  void planListedRoutes() {
    std::vector<RoutePlan> plans;
    int remaining = targets_.ledgerRoutes - targets_.orphanBranches;
    int trunksLeft = targets_.trunkLines;
    while (remaining > 0) {
      // Leaving one place for the base route makes the total come out exactly: with 2 routes
      // remaining and 3 branches drawn, only 1 branch is added.
      const int branches = std::min(drawBranchCount(routeRandom_), remaining - 1);
      addGroup(plans, trunksLeft-- > 0, branches);
      remaining -= 1 + branches;
    }
    for (int k = 0; k < targets_.orphanBranches; ++k) addOrphanBranch(plans);
    // Indices into the list are taken only after this sort. Since a base code ends in 00, a base
    // comes right before its branches, and both planLines and lineOrder depend on that.
    std::stable_sort(plans.begin(), plans.end(), [](const RoutePlan& a, const RoutePlan& b) {
      return a.route.code < b.route.code;
    });
    std::map<std::int64_t, int> indexByCode;
    for (std::size_t i = 0; i < plans.size(); ++i) {
      indexByCode.emplace(plans[i].route.code, static_cast<int>(i));
      listedCodes_.insert(plans[i].route.code);
    }
    for (RoutePlan& plan : plans) {
      const std::int64_t code = plan.route.code;
      if (code % kCodesPerRouteNumber == 0) continue;
      // Integer division clears the branch digits: 12003402 becomes 12003400. If no listed route
      // has that code, the branch is an orphan and keeps -1.
      const auto base = indexByCode.find(code / kCodesPerRouteNumber * kCodesPerRouteNumber);
      if (base != indexByCode.end()) plan.baseIndex = base->second;
    }
    routes_ = std::move(plans);
    listedCount_ = routes_.size();
  }

  // Appends behind the listed routes, so their indices and the range below listedCount_ stay
  // valid.
  std::size_t addOffLedgerRoute(std::int64_t code) {
    RoutePlan plan;
    plan.route.code = code;
    plan.listed = false;
    routes_.push_back(plan);
    return routes_.size() - 1;
  }

  int firstOrphanBranch() const {
    for (std::size_t i = 0; i < listedCount_; ++i) {
      if (routes_[i].route.code % kCodesPerRouteNumber != 0 && routes_[i].baseIndex < 0) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // Route codes that lines use although the ledger lacks them: fresh base codes, unlisted
  // branch numbers of listed bases, and the base code of one orphan branch.
  void planOffLedgerRoutes() {
    int count = targets_.unnamedRoutes;
    const int orphan = firstOrphanBranch();
    // With a single unnamed route to make, this case is skipped and the loop below makes a fresh
    // code instead.
    if (count >= 2 && orphan >= 0) {
      const std::int64_t code = routes_[static_cast<std::size_t>(orphan)].route.code;
      unnamedBaseOfOrphan_ = addOffLedgerRoute(code / kCodesPerRouteNumber * kCodesPerRouteNumber);
      orphanWithUnnamedBase_ = static_cast<std::size_t>(orphan);
      unnamedRoutes_.push_back(unnamedBaseOfOrphan_);
      --count;
    }
    std::vector<std::size_t> bases;
    for (std::size_t i = 0; i < listedCount_; ++i) {
      if (routes_[i].route.code % kCodesPerRouteNumber == 0) bases.push_back(i);
    }
    std::set<std::int64_t> used(listedCodes_);
    for (int k = 0; k < count; ++k) {
      std::int64_t code = 0;
      if (k % 2 == 1 && !bases.empty()) {
        // `k` is odd here, so the branch number is 6 or 8, clear of the listed branches, which go
        // no higher than 3.
        code = routes_[routeRandom_.pick(bases)].route.code + 5 + k % 4;
      }
      while (code == 0 || used.count(code)) code = newBaseCode(drawKind(routeRandom_));
      used.insert(code);
      unnamedRoutes_.push_back(addOffLedgerRoute(code));
    }
    // Kept out of unnamedRoutes_, because planLines gives it just one idle line and no line with
    // traffic.
    unknownIdleRoute_ = addOffLedgerRoute(newBaseCode(drawKind(routeRandom_)));
  }

  // --- lines --------------------------------------------------------------------------

  void addLine(std::size_t route, int flag, LineStart start) {
    LinePlan line;
    line.route = route;
    line.flag = flag;
    line.start = start;
    line.lineNumber = routes_[route].lineCount++;
    lines_.push_back(line);
  }

  // A branch gets at most one line. Other routes get none, one, two or three in 1, 79, 15 and 5
  // per cent of the cases, except that a trunk route gets exactly one.
  int drawLineCount(const RoutePlan& plan) {
    if (plan.trunkLine) return 1;
    const double u = lineRandom_.unit();
    if (u < 0.01) return 0;  // a route of the ledger with no line left
    if (plan.baseIndex >= 0 || u < 0.8) return 1;
    return u < 0.95 ? 2 : 3;
  }

  LineStart firstLineStart(const RoutePlan& plan) const {
    if (plan.trunkLine) return LineStart::alongTrunk;
    // The base comes earlier in routes_, so its line count is already final for this pass. If it
    // got no line, there is nothing to branch off and the line starts near a city.
    if (plan.baseIndex >= 0 && routes_[static_cast<std::size_t>(plan.baseIndex)].lineCount > 0) {
      return LineStart::offBase;
    }
    return LineStart::nearCity;
  }

  // Sections of listed routes that no train runs over any more.
  void addIdleLines(int count) {
    std::vector<std::size_t> eligible;
    for (std::size_t i = 0; i < listedCount_; ++i) {
      if (routes_[i].lineCount > 0 && !routes_[i].trunkLine) eligible.push_back(i);
    }
    if (eligible.empty()) return;
    for (int k = 0; k < count; ++k)
      addLine(lineRandom_.pick(eligible), 0, LineStart::afterPrevious);
  }

  // The order in which lines are added is also the order in which they are drawn. That is why a
  // base route is on the map before its branches look for a node to start from.
  void planLines() {
    for (std::size_t i = 0; i < listedCount_; ++i) {
      const int count = drawLineCount(routes_[i]);
      for (int k = 0; k < count; ++k) {
        addLine(i, 1, k == 0 ? firstLineStart(routes_[i]) : LineStart::afterPrevious);
      }
    }
    // One fewer than the target, as the unknown idle route at the end supplies the last one.
    addIdleLines(targets_.idleLines - 1);
    for (std::size_t k = 0; k < unnamedRoutes_.size(); ++k) {
      addLine(unnamedRoutes_[k], 1, LineStart::nearCity);
      // One unnamed code on two lines: the converter adds it once.
      if (k + 1 == unnamedRoutes_.size()) {
        addLine(unnamedRoutes_[k], 1, LineStart::afterPrevious);
      }
    }
    addLine(unknownIdleRoute_, 0, LineStart::nearCity);
  }

  bool isTrunkLine(const LinePlan& line) const { return line.start == LineStart::alongTrunk; }

  // Trunk lines draw their length directly. The others start at one link, and the links still
  // missing from the target are handed out one by one, at random by weight. If the starting links
  // already reach the target, none are added.
  void sizeLines() {
    std::int64_t total = 0;
    for (LinePlan& line : lines_) {
      line.linkCount =
          isTrunkLine(line)
              ? static_cast<int>(lineRandom_.between(kTrunkLeastLinks, kTrunkMostLinks))
              : 1;
      total += line.linkCount;
    }
    std::vector<double> cumulative;
    std::vector<std::size_t> growing;
    double sum = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (isTrunkLine(lines_[i])) continue;
      double weight = drawLineWeight(lineRandom_);
      const RoutePlan& plan = routes_[lines_[i].route];
      // Branches, unlisted routes and idle lines grow at less than a third of the usual rate, so
      // they tend to stay short.
      if (plan.baseIndex >= 0 || !plan.listed || lines_[i].flag == 0) weight *= 0.3;
      sum += weight;
      cumulative.push_back(sum);
      growing.push_back(i);
    }
    std::int64_t spare = std::max<std::int64_t>(0, targets_.links - total);
    while (spare > 0) {
      const double draw = lineRandom_.unit() * sum;
      // Finds the first running total above the draw. Weights 4, 2 and 6 give totals 4, 6 and 12,
      // so a draw of 5 falls to the second line. The cap on the index covers a draw that rounds up
      // to the full sum.
      const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), draw);
      LinePlan& line = lines_[growing[std::min<std::size_t>(
          static_cast<std::size_t>(at - cumulative.begin()), growing.size() - 1)]];
      // A full line keeps its weight, so it can be drawn again. The draw is then repeated without
      // using up a link.
      if (line.linkCount >= kOrdinaryLineMostLinks) continue;
      ++line.linkCount;
      --spare;
    }
  }

  // Selection sampling: exactly `wanted` of the lines that pass `eligible`, each equally
  // likely.
  template <class Eligible, class Mark>
  void markLines(int wanted, Eligible eligible, Mark mark) {
    std::int64_t candidates = 0;
    for (const LinePlan& line : lines_) candidates += eligible(line) ? 1 : 0;
    std::int64_t left = std::min<std::int64_t>(wanted, candidates);
    for (LinePlan& line : lines_) {
      if (!eligible(line)) continue;
      if (takeNext(lineRandom_, left, candidates)) {
        mark(line);
        --left;
      }
      --candidates;
    }
  }

  void markRepeatedKeys() {
    markLines(
        targets_.repeatedLinkKeys, [](const LinePlan& line) { return line.linkCount >= 2; },
        [&](LinePlan& line) {
          // Never 0, since the repeated link needs another before it in the same line.
          line.repeatAt = static_cast<int>(lineRandom_.between(1, line.linkCount - 1));
        });
  }

  void markUnmatchedReferences() {
    markLines(
        targets_.unmatchedReferences,
        [&](const LinePlan& line) {
          // The strict limit leaves room for the one extra reference that lineRecord adds.
          return !isTrunkLine(line) && line.linkCount < kMaxReferencesPerLine;
        },
        [&](LinePlan& line) {
          line.unmatchedAfter =
              static_cast<int>(lineRandom_.below(static_cast<std::uint64_t>(line.linkCount)));
        });
  }

  void chooseWidestLinks() {
    std::int64_t links = 0;
    for (const LinePlan& line : lines_) links += line.linkCount;
    if (targets_.widestLinks == 0) return;
    // One link is drawn from each of several equal stretches: 73,000 links and 5 wanted give
    // stretches of 14,600, so the third lies between 29,200 and 43,799. The list therefore
    // ascends, and addLink can follow it with a single cursor.
    const std::int64_t stride = std::max<std::int64_t>(1, links / targets_.widestLinks);
    for (std::int64_t k = 0; k < targets_.widestLinks && k * stride < links; ++k) {
      widestLinks_.push_back(k * stride + static_cast<std::int64_t>(lineRandom_.below(
                                              static_cast<std::uint64_t>(stride))));
    }
  }

  // --- geometry -----------------------------------------------------------------------

  std::int32_t addNode(Position p, std::size_t line) {
    Node node;
    node.id = static_cast<std::int32_t>(network_.nodes.size() + 1);
    node.position = rounded(p);
    node.prefecture = geography_.prefectureAt(toPosition(node.position));
    network_.nodes.push_back(node);
    nodeLine_.push_back(line);
    lineEnd_.push_back(false);
    return node.id;
  }

  // `id` must be at least 1. Adding a node may move the others in memory, so do not keep the
  // reference across addNode.
  Node& node(std::int32_t id) { return network_.nodes[static_cast<std::size_t>(id) - 1]; }

  // The lines whose every link has the full 500 points: a share of the lines picked by a hash
  // of their number, so that no random stream moves and a share of 0 changes no byte.
  bool isDenseLine(std::size_t line) const {
    if (!(denseLines_ > 0)) return false;
    const std::uint64_t hash = (static_cast<std::uint64_t>(line) + 1) * 0x9E3779B97F4A7C15ULL;
    return static_cast<double>(hash >> 11) / 9007199254740992.0 < denseLines_;
  }

  // Adds one link with its points. The length is measured last, from the points as they end up, so
  // it includes any digitising noise.
  void addLink(std::int32_t a, std::int32_t b, const RoutePlan& plan, std::size_t line) {
    Link link;
    link.keyA = a;
    link.keyB = b;
    // Serials run from 1 to 1,000,000 and then begin again at 1.
    link.serial = static_cast<std::int32_t>(network_.links.size() % 1000000 + 1);
    link.routeCode = plan.route.code;
    // The chance is drawn only if neither earlier condition holds, so trunk routes and kind 1 use
    // no random number here.
    link.tracks = plan.trunkLine || plan.route.kind == 1 || shapeRandom_.chance(0.3) ? 2 : 1;
    link.firstPoint = network_.points.size();
    const bool widest =
        nextWidestLink_ < widestLinks_.size() &&
        widestLinks_[nextWidestLink_] == static_cast<std::int64_t>(network_.links.size());
    if (widest) ++nextWidestLink_;
    link.pointCount =
        widest || isDenseLine(line) ? kMaxPointsPerLink : drawPointCount(shapeRandom_);
    appendLinkPoints(node(a).position, node(b).position, link.pointCount, shapeRandom_,
                     network_.points);
    // The noise draws from a stream of its own: without it no byte changes.
    if (noiseSpacing_ > 0) {
      digitiseLink(link.firstPoint, noiseSpacing_, kMaxPointsPerLink, noiseRandom_,
                   network_.points);
      // Digitising can change how many points the link has, so the count is taken again from the
      // list.
      link.pointCount = static_cast<int>(network_.points.size() - link.firstPoint);
    }
    double metres = 0;
    for (std::size_t m = link.firstPoint + 1; m < network_.points.size(); ++m) {
      metres += metresBetween(toPosition(network_.points[m - 1]), toPosition(network_.points[m]));
    }
    // A link with a single point measures 0 metres and is recorded as 1.
    link.lengthMetres =
        static_cast<std::int32_t>(std::clamp<long>(std::lround(metres), 1, kMostLinkMetres));
    network_.links.push_back(link);
    linkLine_.push_back(line);
  }

  // Returns positions along the line, of which drawLine uses entries 1 to `segments`; entry 0
  // belongs to the start node that already exists. For paths not bound to a trunk, ten segments
  // aim at 6 to 14 typical link lengths.
  std::vector<Position> pathFor(const LinePlan& line, LineStart start, Position from,
                                int segments) {
    const double length = segments * kTypicalLinkLength * (0.6 + 0.8 * shapeRandom_.unit());
    switch (start) {
      case LineStart::alongTrunk: {
        const RoutePlan& plan = routes_[line.route];
        std::vector<Position> waypoints{from};
        // The remainder lets several trunk lines share a corridor when there are more lines than
        // corridors. Waypoints begin at the second anchor, because `from` already lies near the
        // first.
        const auto& chain = geography_.trunk(plan.trunk % geography_.trunkCount());
        for (std::size_t k = 1; k < chain.size(); ++k) {
          waypoints.push_back(jittered(geography_.anchorPosition(chain[k]), 300, shapeRandom_));
        }
        return pathThrough(waypoints, segments, shapeRandom_);
      }
      case LineStart::offBase:
        return spurPath(from, length, segments, shapeRandom_);
      default:
        return pathThrough(geography_.wanderingWaypoints(from, geography_.nearestAnchor(from),
                                                         length, shapeRandom_),
                           segments, shapeRandom_);
    }
  }

  // `start` is also an output: a line meant to follow another falls back to nearCity if its route
  // has nothing drawn. drawLine hands the changed value to pathFor, so start and path agree.
  std::int32_t startNode(const LinePlan& line, std::size_t index, LineStart& start) {
    RoutePlan& plan = routes_[line.route];
    if (start == LineStart::afterPrevious && plan.lastLineEnd == 0) start = LineStart::nearCity;
    switch (start) {
      case LineStart::alongTrunk: {
        const auto& chain = geography_.trunk(plan.trunk % geography_.trunkCount());
        return addNode(jittered(geography_.anchorPosition(chain.front()), 300, shapeRandom_),
                       index);
      }
      case LineStart::afterPrevious:
        return plan.lastLineEnd;
      case LineStart::offBase: {
        const RoutePlan& base = routes_[static_cast<std::size_t>(plan.baseIndex)];
        // A base route's lines are drawn one after another, right before its branches. At this
        // moment all ids between its first and last node are its own, so any of them is a valid
        // junction.
        return static_cast<std::int32_t>(shapeRandom_.between(base.firstNode, base.lastNode));
      }
      default:
        return addNode(jittered(geography_.anchorPosition(geography_.weightedAnchor(shapeRandom_)),
                                2500, shapeRandom_),
                       index);
    }
  }

  void drawLine(std::size_t index) {
    LinePlan& line = lines_[index];
    RoutePlan& plan = routes_[line.route];
    line.firstLink = network_.links.size();
    LineStart start = line.start;
    const std::int32_t first = startNode(line, index, start);
    // A repeated link needs no node of its own, so the line has one segment fewer than links.
    const int segments = line.linkCount - (line.repeatAt >= 0 ? 1 : 0);
    const std::vector<Position> path =
        pathFor(line, start, toPosition(node(first).position), segments);
    std::vector<std::int32_t> ids{first};
    for (int k = 1; k <= segments; ++k)
      ids.push_back(addNode(path[static_cast<std::size_t>(k)], index));
    if (segments > 0) {
      if (plan.firstNode == 0) plan.firstNode = ids[1];
      plan.lastNode = ids.back();
    }
    std::size_t step = 0;
    for (int j = 0; j < line.linkCount; ++j) {
      // At the repeated link `step` stands still, which joins the same two nodes again. With 4
      // links and a repeat at 2, nodes n0 to n3 give n0-n1, n1-n2, n1-n2 and n2-n3.
      if (j != line.repeatAt) ++step;
      addLink(ids[step - 1], ids[step], plan, index);
    }
    plan.lastLineEnd = ids.back();
    // Both ends are marked here, and placeStations later gives stations at such nodes a different
    // flag.
    lineEnd_[static_cast<std::size_t>(ids.front()) - 1] = true;
    lineEnd_[static_cast<std::size_t>(ids.back()) - 1] = true;
  }

  void drawLines() {
    network_.nodes.reserve(static_cast<std::size_t>(targets_.nodes));
    network_.links.reserve(static_cast<std::size_t>(targets_.links));
    for (std::size_t i = 0; i < lines_.size(); ++i) drawLine(i);
  }

  // --- stations -----------------------------------------------------------------------

  std::vector<std::int32_t> chooseStationNodes(int wanted) {
    std::vector<std::int32_t> ids;
    std::int64_t candidates = static_cast<std::int64_t>(network_.nodes.size());
    std::int64_t left = std::min<std::int64_t>(wanted, candidates);
    for (const Node& n : network_.nodes) {
      if (takeNext(stationRandom_, left, candidates)) {
        ids.push_back(n.id);
        --left;
      }
      --candidates;
    }
    return ids;
  }

  // stationUsed_ grows in step with the ledger. An entry counts as unused until placeStations ties
  // it to a node.
  void addLedgerStation(std::int64_t code, std::int32_t prefecture, std::string name) {
    Station station;
    station.code = code;
    station.prefecture = prefecture;
    station.name = std::move(name);
    network_.stations.push_back(std::move(station));
    stationUsed_.push_back(false);
  }

  std::int64_t nextStationCode() {
    stationCode_ += 1 + static_cast<std::int64_t>(stationRandom_.below(3));
    return stationCode_;
  }

  // Most station nodes get a ledger entry of their own; a few carry codes that the
  // ledger lacks, and some repeat the code of the station node before them.
  std::vector<StationNodeKind> classifyStationNodes(std::int64_t count) {
    std::vector<StationNodeKind> kinds(static_cast<std::size_t>(count), StationNodeKind::fresh);
    // One more than the target, because the last unnamed node repeats the first code and so adds
    // no new one.
    const std::int64_t unnamed = std::min<std::int64_t>(count, targets_.unnamedStations + 1);
    for (std::int64_t k = 0; k < unnamed; ++k) {
      // Spreads the unnamed nodes evenly: 2 among 10 land at positions 2 and 7. As there are never
      // more of them than nodes, no position is hit twice.
      kinds[static_cast<std::size_t>((2 * k + 1) * count / (2 * unnamed))] =
          StationNodeKind::unnamed;
    }
    std::int64_t candidates = 0;
    for (std::size_t i = 1; i < kinds.size(); ++i) {
      candidates += kinds[i] == StationNodeKind::fresh ? 1 : 0;
    }
    std::int64_t twinsLeft = std::min<std::int64_t>(targets_.twinStationNodes, candidates);
    // Starts at 1 because a twin copies the code of the node before it, which the first node
    // lacks.
    for (std::size_t i = 1; i < kinds.size(); ++i) {
      if (kinds[i] != StationNodeKind::fresh) continue;
      if (takeNext(stationRandom_, twinsLeft, candidates)) {
        kinds[i] = StationNodeKind::twin;
        --twinsLeft;
      }
      --candidates;
    }
    return kinds;
  }

  void addUnusedLedgerStation(std::int32_t prefecture) {
    const std::int64_t code = nextStationCode();
    addLedgerStation(code, prefecture, stationName(nameRandom_));
  }

  // The ledger runs in code order along the station nodes; entries that no node uses
  // (closed stations) and entries that repeat a code under a former name fall in between.
  void placeStations() {
    const std::vector<std::int32_t> ids = chooseStationNodes(targets_.stationNodes);
    const std::vector<StationNodeKind> kinds =
        classifyStationNodes(static_cast<std::int64_t>(ids.size()));
    const std::int64_t unnamed = std::count(kinds.begin(), kinds.end(), StationNodeKind::unnamed);
    std::int64_t freshLeft = std::count(kinds.begin(), kinds.end(), StationNodeKind::fresh);
    std::int64_t formerLeft = std::min<std::int64_t>(
        targets_.formerStationNames, static_cast<std::int64_t>(ids.size()) - freshLeft);
    // What fresh and former entries leave open in the ledger is filled with unused ones. With
    // 35,000 nodes and entries, 31 unnamed and 350 twins leave 34,619 fresh; with 3 former names,
    // 378 unused entries remain.
    std::int64_t unusedLeft =
        std::max<std::int64_t>(0, targets_.ledgerStations - freshLeft - formerLeft);

    std::int64_t unnamedSeen = 0;
    std::int64_t previousCode = 0;
    std::int32_t prefecture = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      Node& station = node(ids[i]);
      station.stationFlag = lineEnd_[static_cast<std::size_t>(ids[i]) - 1] ? 2 : 1;
      prefecture = station.prefecture;
      switch (kinds[i]) {
        case StationNodeKind::unnamed:
          // The last unnamed node repeats the first unnamed code.
          station.stationCode = unnamedStationCode(unnamedSeen + 1 < unnamed ? unnamedSeen : 0);
          ++unnamedSeen;
          break;
        case StationNodeKind::twin:
          station.stationCode = previousCode;
          break;
        case StationNodeKind::fresh:
          // Mixes unused entries in at random ahead of each fresh one. freshLeft still counts the
          // current station, so the loop ends once unusedLeft reaches 0 at the latest.
          while (takeNext(stationRandom_, unusedLeft, unusedLeft + freshLeft)) {
            addUnusedLedgerStation(prefecture);
            --unusedLeft;
          }
          station.stationCode = nextStationCode();
          addLedgerStation(station.stationCode, prefecture, stationName(nameRandom_));
          stationUsed_.back() = true;
          --freshLeft;
          // freshLeft has just been lowered, so 1 is added to count this station among the
          // candidates again. The former-name entry stays unmarked in stationUsed_, which keeps
          // giveLongNames from overwriting it.
          if (takeNext(stationRandom_, formerLeft, freshLeft + 1)) {
            addLedgerStation(station.stationCode, prefecture,
                             formerStationName(network_.stations.back().name));
            --formerLeft;
          }
          break;
      }
      previousCode = station.stationCode;
    }
    // Unused entries drawn to fall after the last fresh station go here, in the prefecture of the
    // last station node.
    for (; unusedLeft > 0; --unusedLeft) addUnusedLedgerStation(prefecture);
    giveLongNames();
  }

  void giveLongNames() {
    int left = targets_.longStationNames;
    for (std::size_t i = network_.stations.size() / 3; i < network_.stations.size() && left > 0;
         ++i) {
      if (!stationUsed_[i]) continue;
      // With a target of 2, `left` is 2 and then 1, so one name of each form is made.
      network_.stations[i].name = longStationName(nameRandom_, left % 2 == 1);
      --left;
    }
  }

  // Nodes that no link starts or ends at, such as level crossings and bridges, lying on
  // the middle point of a link.
  void addPlainNodes() {
    const std::int64_t pathNodes = static_cast<std::int64_t>(network_.nodes.size());
    const std::int64_t extra = std::max<std::int64_t>(0, targets_.nodes - pathNodes);
    const std::int64_t links = static_cast<std::int64_t>(network_.links.size());
    for (std::int64_t k = 0; k < extra; ++k) {
      // Spreads the extra nodes evenly over the links: with 146 nodes for 73 links, each link gets
      // two. They are appended last, so existing ids do not change.
      const auto index = static_cast<std::size_t>(k * links / extra);
      const Link& link = network_.links[index];
      const GeoPoint middle =
          network_.points[link.firstPoint + static_cast<std::size_t>(link.pointCount / 2)];
      addNode(toPosition(middle), linkLine_[index]);
    }
  }

  // --- line order and records ---------------------------------------------------------

  // Lines follow the route ledger, a base route before its branches, except in some
  // groups where a branch comes first; the unnamed routes' lines fall in between.
  std::vector<std::size_t> lineOrder() {
    std::vector<bool> branchesFirst(listedCount_);
    for (std::size_t i = 0; i < listedCount_; ++i) branchesFirst[i] = orderRandom_.chance(0.15);
    std::vector<double> key(lines_.size());
    std::vector<int> sub(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const LinePlan& line = lines_[i];
      const RoutePlan& plan = routes_[line.route];
      sub[i] = line.lineNumber;
      if (plan.listed) {
        const std::size_t head =
            plan.baseIndex >= 0 ? static_cast<std::size_t>(plan.baseIndex) : line.route;
        key[i] = static_cast<double>(head);
        // Each route of a group gets a block of 16 places: the base's first line has 0 and the
        // first line of its second branch 32. Taking off 1000 moves that to -968, ahead of the
        // base but still in order among the branches.
        sub[i] += static_cast<int>(line.route - head) * kLinesPerRouteInOrder;
        if (line.route != head && branchesFirst[head]) sub[i] -= 1000;
      } else if (line.route == unnamedBaseOfOrphan_) {
        // The half step puts the unnamed base's line right before the group of its orphan branch.
        // The lines of other unlisted routes likewise land before a randomly chosen position.
        key[i] = static_cast<double>(orphanWithUnnamedBase_) - 0.5;
      } else {
        key[i] = static_cast<double>(orderRandom_.below(listedCount_)) - 0.5;
      }
    }
    std::vector<std::size_t> order(lines_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return key[a] != key[b] ? key[a] < key[b] : sub[a] < sub[b];
    });
    return order;
  }

  // Makes the final record and appends the line's references as one unbroken run. Station flags
  // must be set by now, because the stations are counted here.
  Line lineRecord(const LinePlan& plan) {
    Line line;
    line.serial = plan.serial;
    line.flag = plan.flag;
    line.routeCode = routes_[plan.route].route.code;
    line.firstReference = network_.references.size();
    const Link& firstLink = network_.links[plan.firstLink];
    line.firstNode = firstLink.keyA;
    std::int64_t metres = 0;
    std::int32_t stations = node(firstLink.keyA).stationFlag != 0;
    for (int j = 0; j < plan.linkCount; ++j) {
      const Link& link = network_.links[plan.firstLink + static_cast<std::size_t>(j)];
      network_.references.push_back({link.keyA, link.keyB, link.tracks});
      if (j == plan.unmatchedAfter)
        network_.references.push_back({link.keyB, link.keyA, link.tracks});
      // The repeated link keeps its reference but adds no length or station. Its end node is that
      // of the link before, so lastNode is already right.
      if (j == plan.repeatAt) continue;
      metres += link.lengthMetres;
      stations += node(link.keyB).stationFlag != 0;
      line.lastNode = link.keyB;
    }
    line.stationCount = stations;
    line.lengthMetres = static_cast<std::int32_t>(std::min<std::int64_t>(metres, kMostLineMetres));
    line.referenceCount =
        static_cast<std::int32_t>(network_.references.size() - line.firstReference);
    return line;
  }

  void orderLines() {
    const std::vector<std::size_t> order = lineOrder();
    // All serials are set before the records are made, since each record copies its own.
    // finishNodes reads them later as well.
    for (std::size_t k = 0; k < order.size(); ++k)
      lines_[order[k]].serial = static_cast<std::int32_t>(k + 1);
    for (std::size_t index : order) network_.lines.push_back(lineRecord(lines_[index]));
  }

  void finishNodes() {
    // Repeated links count like any others, while plain nodes stay at zero.
    for (const Link& link : network_.links) {
      ++node(link.keyA).linkEnds;
      ++node(link.keyB).linkEnds;
    }
    for (std::size_t i = 0; i < network_.nodes.size(); ++i) {
      Node& n = network_.nodes[i];
      n.lineSerial = lines_[nodeLine_[i]].serial;
      n.linkEnds = std::min(n.linkEnds, kMostLinkEndsShown);
      // Mostly lowland, some lines climb into the hills.
      std::uint64_t metres = shapeRandom_.below(60);
      // One node in five gets up to 899 metres more, which makes 958 the highest possible.
      if (shapeRandom_.chance(0.2)) metres += shapeRandom_.below(900);
      n.elevation = static_cast<std::int32_t>(metres);
    }
  }

  std::string title() const {
    char text[96];
    // Neither the dense share nor the noise spacing appears, so networks that differ only in these
    // carry the same title.
    std::snprintf(text, sizeof text, "RAILGEN-NATIONAL-SEED-%llu-SCALE-%g",
                  static_cast<unsigned long long>(seed_), scale_);
    return text;
  }

  NationalTargets targets_;
  std::uint64_t seed_;
  double scale_;
  double denseLines_;
  double noiseSpacing_;
  Geography geography_;
  Random routeRandom_;
  Random nameRandom_;
  Random lineRandom_;
  Random shapeRandom_;
  Random stationRandom_;
  Random orderRandom_;
  Random noiseRandom_;
  TrackFileNames trackFileNames_;
  // Holds the last number handed out for each prefix; a prefix not seen before starts from 0.
  std::map<std::int64_t, std::int64_t> nextRouteNumber_;
  std::set<std::int64_t> listedCodes_;
  std::size_t trunkCount_ = 0;
  std::vector<RoutePlan> routes_;  // the ledger in code order, then the codes it lacks
  std::size_t listedCount_ = 0;
  std::vector<std::size_t> unnamedRoutes_;
  std::size_t unknownIdleRoute_ = 0;
  // The largest value means no such route, and no index in routes_ can equal it.
  std::size_t unnamedBaseOfOrphan_ = static_cast<std::size_t>(-1);
  std::size_t orphanWithUnnamedBase_ = 0;
  std::vector<LinePlan> lines_;  // in the order they are drawn, which is link order
  std::vector<std::int64_t> widestLinks_;
  std::size_t nextWidestLink_ = 0;
  // For each node, the index in lines_ of the line that brought it; linkLine_ does the same for
  // links. Serials are looked up through it, as they are not known until the lines are ordered.
  std::vector<std::size_t> nodeLine_;
  std::vector<bool> lineEnd_;
  std::vector<std::size_t> linkLine_;
  std::vector<bool> stationUsed_;
  std::int64_t stationCode_ = kFirstStationCode;
  Network network_;
};

}  // namespace

NationalTargets targetsForScale(double scale) {
  NationalTargets t;
  t.links = scaled(scale, 73000, 40);
  t.nodes = scaled(scale, 150000, 80);
  t.stationNodes = scaled(scale, 35000, 10);
  t.ledgerStations = t.stationNodes;
  t.ledgerRoutes = scaled(scale, 7000, 5);
  t.orphanBranches = scaled(scale, 20, 1);
  t.unnamedStations = scaled(scale, 30, 1);
  t.twinStationNodes = scaled(scale, 350, 0);
  t.formerStationNames = scaled(scale, 3, 0);
  t.longStationNames = scale >= 0.03 ? 2 : 0;
  t.unnamedRoutes = scaled(scale, 12, 1);
  // The first trunk line appears at scale 0.0625, where 0.5 rounds up to 1. About 4,560 links are
  // wanted there, more than its 1,490 at most.
  t.trunkLines = scaled(scale, 8, 0);
  t.widestLinks = scaled(scale, 5, 0);
  t.repeatedLinkKeys = scaled(scale, 12, 1);
  t.unmatchedReferences = scaled(scale, 20, 1);
  t.idleLines = scaled(scale, 40, 1);
  return t;
}

Network generateNational(std::uint64_t seed, double scale, double denseLines, double noiseSpacing) {
  return NationalBuilder(seed, scale, denseLines, noiseSpacing).build();
}

}  // namespace railgen
