#include "map/map_labels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace railconv {
namespace {

constexpr double kEm = kLabelFontPixels;
// The halo is 3 pixels wide: half of it lies outside the glyphs.
constexpr double kHalo = 1.5;
// A dot's radius and a little air between it and its name.
constexpr double kGap = 0.6 * kEm;
constexpr double kHalfHeight = 0.6 * kEm;

// The zooms in [from, to) at which boxes moving apart at `speed` pixels per unit of zoom
// overlap on one axis: offset + speed * k lies within (-reach, reach).
struct ZoomRange {
  double from;
  double to;
};

ZoomRange overlapZooms(double speed, double offset, double reach) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (speed == 0) return std::fabs(offset) < reach ? ZoomRange{0, kInfinity} : ZoomRange{0, 0};
  double a = (-reach - offset) / speed;
  double b = (reach - offset) / speed;
  return {std::min(a, b), std::max(a, b)};
}

// A name's box as placed: `box` about the anchor, turned by `angle` about it.
struct NameShape {
  LabelBox box;
  double angle = 0;
};

struct Placed {
  MapPoint anchor;
  NameShape shape;
  int level;
};

// A box's centre (turned with it) and its two axes.
struct Axes {
  double centreX, centreY;
  double halfWidth, halfHeight;
  double ux, uy;  // along its width; across it is (-uy, ux)
};

Axes axesOf(const NameShape& shape) {
  double c = std::cos(shape.angle);
  double s = std::sin(shape.angle);
  double x = (shape.box.left + shape.box.right) / 2;
  double y = (shape.box.top + shape.box.bottom) / 2;
  return {x * c - y * s,
          x * s + y * c,
          (shape.box.right - shape.box.left) / 2,
          (shape.box.bottom - shape.box.top) / 2,
          c,
          s};
}

// How far a box reaches from its centre along the unit direction (nx, ny).
double halfExtent(const Axes& a, double nx, double ny) {
  return a.halfWidth * std::fabs(a.ux * nx + a.uy * ny) +
         a.halfHeight * std::fabs(-a.uy * nx + a.ux * ny);
}

// The zoom up to which the two names overlap, when they do at some zoom from `fromZoom` on
// (they move apart with the map while their boxes keep their size); 0 when they never do.
// Two boxes overlap where their shadows overlap on each of the four directions of their
// sides (turned boxes included), and on each the shadows move apart evenly with the zoom.
double overlapUntil(const Placed& a, MapPoint anchor, const NameShape& shape, double fromZoom) {
  Axes first = axesOf(a.shape);
  Axes second = axesOf(shape);
  const double directions[4][2] = {
      {first.ux, first.uy}, {-first.uy, first.ux}, {second.ux, second.uy}, {-second.uy, second.ux}};
  double from = fromZoom;
  double to = std::numeric_limits<double>::infinity();
  for (const auto& [nx, ny] : directions) {
    ZoomRange range =
        overlapZooms((anchor.x - a.anchor.x) * nx + (anchor.y - a.anchor.y) * ny,
                     (second.centreX - first.centreX) * nx + (second.centreY - first.centreY) * ny,
                     halfExtent(first, nx, ny) + halfExtent(second, nx, ny));
    from = std::max(from, range.from);
    to = std::min(to, range.to);
  }
  return from < std::min(to, zoomOfLevel(kLastLabelLevel) * 1.0001) ? to : 0;
}

// The placed names, found by their anchors on a grid whose cells are as large as two names
// of `cellReach` can reach at the current level; a longer name looks further.
class PlacedIndex {
 public:
  explicit PlacedIndex(double cellReach) : cellReach_(cellReach) {}

  void startLevel(int level) {
    zoom_ = zoomOfLevel(level);
    cell_ = std::max(2 * cellReach_ / zoom_, 1e-6);
    cells_.clear();
    for (size_t i = 0; i < placed_.size(); ++i) cells_[keyOf(placed_[i].anchor)].push_back(i);
  }

  // 0 when the candidate fits from this level on, else the zoom up to which a name placed
  // before overlaps it. `reach`: how far the candidate's box reaches from its anchor.
  double blockedUntil(MapPoint anchor, const NameShape& shape, double reach) const {
    if (placed_.empty()) return 0;
    auto [cx, cy] = cellOf(anchor);
    int64_t around = static_cast<int64_t>(std::ceil((reach + mostReach_) / (zoom_ * cell_) + 1e-9));
    for (int64_t dx = -around; dx <= around; ++dx) {
      for (int64_t dy = -around; dy <= around; ++dy) {
        auto found = cells_.find(key(cx + dx, cy + dy));
        if (found == cells_.end()) continue;
        for (size_t i : found->second) {
          double until = overlapUntil(placed_[i], anchor, shape, zoom_);
          if (until > 0) return until;
        }
      }
    }
    return 0;
  }

  void add(const Placed& placed, double reach) {
    placed_.push_back(placed);
    mostReach_ = std::max(mostReach_, reach);
    cells_[keyOf(placed.anchor)].push_back(placed_.size() - 1);
  }

 private:
  std::pair<int64_t, int64_t> cellOf(MapPoint point) const {
    return {static_cast<int64_t>(std::floor(point.x / cell_)),
            static_cast<int64_t>(std::floor(point.y / cell_))};
  }
  static uint64_t key(int64_t x, int64_t y) {
    return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint64_t>(y & 0xFFFFFFFF);
  }
  uint64_t keyOf(MapPoint point) const {
    auto [x, y] = cellOf(point);
    return key(x, y);
  }

  double cellReach_;
  double mostReach_ = 0;
  double zoom_ = 1;
  double cell_ = 1;
  std::vector<Placed> placed_;
  std::unordered_map<uint64_t, std::vector<size_t>> cells_;
};

// The first level whose zoom is at least `zoom`; past the last level for a zoom beyond it.
int levelAtLeast(double zoom) {
  if (!(zoom < zoomOfLevel(kLastLabelLevel) * 1.0001)) return kLastLabelLevel + 1;
  int level = static_cast<int>(std::ceil(2 * std::log2(std::max(zoom, 1e-9)) - 1e-9));
  return std::max(level, kFirstLabelLevel);
}

// The box of `box`'s corners turned by `angle` about the anchor.
LabelBox turned(const LabelBox& box, double angle) {
  double c = std::cos(angle);
  double s = std::sin(angle);
  LabelBox both{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (double x : {box.left, box.right}) {
    for (double y : {box.top, box.bottom}) {
      double tx = x * c - y * s;
      double ty = x * s + y * c;
      both = {std::min(both.left, tx), std::min(both.top, ty), std::max(both.right, tx),
              std::max(both.bottom, ty)};
    }
  }
  return both;
}

// How far from its anchor any part of a box reaches.
double reachOf(const LabelBox& box) {
  return std::max(
      {std::fabs(box.left), std::fabs(box.right), std::fabs(box.top), std::fabs(box.bottom)});
}

}  // namespace

double zoomOfLevel(int level) {
  return std::pow(2.0, level / 2.0);
}

LabelBox labelBoxOf(LabelSide side, double width, double angle) {
  LabelBox box;
  switch (side) {
    case LabelSide::right:
      box = {kGap, -kHalfHeight, kGap + width, kHalfHeight};
      break;
    case LabelSide::left:
      box = {-kGap - width, -kHalfHeight, -kGap, kHalfHeight};
      break;
    case LabelSide::above:
      box = {-width / 2, -kGap - 2 * kHalfHeight, width / 2, -kGap};
      break;
    case LabelSide::below:
      box = {-width / 2, kGap, width / 2, kGap + 2 * kHalfHeight};
      break;
    case LabelSide::onLine:
      box = {-width / 2, -0.25 * kEm - 2 * kHalfHeight, width / 2, -0.25 * kEm};
      if (angle != 0) box = turned(box, angle);
      break;
  }
  return {box.left - kHalo, box.top - kHalo, box.right + kHalo, box.bottom + kHalo};
}

double estimatedTextWidth(std::string_view utf8) {
  double ems = 0;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t code = lead;
    if (length == 2) code = (lead & 0x1Fu) << 6;
    if (length == 3) code = (lead & 0x0Fu) << 12;
    if (length == 4) code = (lead & 0x07u) << 18;
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code |= (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu) << (6 * (length - 1 - k));
    }
    bool halfWidthKana = code >= 0xFF61 && code <= 0xFF9F;
    ems += code >= 0x2E80 && !halfWidthKana ? 1.0 : 0.7;
    i += length;
  }
  return ems * kEm;
}

std::vector<std::optional<LabelPlacement>> placeLabels(
    const std::vector<LabelCandidate>& candidates) {
  std::vector<std::optional<LabelPlacement>> placements(candidates.size());
  // Most names are short: the grid is sized for them, and the few long ones are kept apart
  // on a grid of their own, so that a short name looks at a few cells of each.
  constexpr double kShortReach = 100;
  double longest = kShortReach;
  for (const LabelCandidate& candidate : candidates) {
    for (LabelSide side : candidate.sides) {
      longest = std::max(longest, reachOf(labelBoxOf(side, candidate.width, candidate.angle)));
    }
  }
  PlacedIndex shortNames(kShortReach);
  PlacedIndex longNames(longest);
  // Each candidate waits for the level at which the name that blocked it last moves away.
  std::vector<int> nextLevel(candidates.size(), kFirstLabelLevel);
  std::vector<size_t> waiting(candidates.size());
  for (size_t i = 0; i < waiting.size(); ++i) waiting[i] = i;
  for (int level = kFirstLabelLevel; level <= kLastLabelLevel && !waiting.empty(); ++level) {
    shortNames.startLevel(level);
    longNames.startLevel(level);
    double zoom = zoomOfLevel(level);
    std::vector<size_t> stillWaiting;
    for (size_t i : waiting) {
      const LabelCandidate& candidate = candidates[i];
      if (nextLevel[i] > level) {
        stillWaiting.push_back(i);
        continue;
      }
      if (candidate.minZoom > zoom * 1.0001) {
        nextLevel[i] = levelAtLeast(candidate.minZoom);
        stillWaiting.push_back(i);
        continue;
      }
      double soonest = std::numeric_limits<double>::infinity();
      for (LabelSide side : candidate.sides) {
        NameShape shape{labelBoxOf(side, candidate.width),
                        side == LabelSide::onLine ? candidate.angle : 0};
        double reach = reachOf(labelBoxOf(side, candidate.width, shape.angle));
        double until = std::max(shortNames.blockedUntil(candidate.anchor, shape, reach),
                                longNames.blockedUntil(candidate.anchor, shape, reach));
        if (until > 0) {
          soonest = std::min(soonest, until);
          continue;
        }
        (reach <= kShortReach ? shortNames : longNames)
            .add({candidate.anchor, shape, level}, reach);
        placements[i] = LabelPlacement{level, side};
        break;
      }
      if (placements[i]) continue;
      nextLevel[i] = std::max(level + 1, levelAtLeast(soonest));
      stillWaiting.push_back(i);
    }
    waiting = std::move(stillWaiting);
  }
  return placements;
}

}  // namespace railconv
