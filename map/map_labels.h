// Where the names go on a map that zooms: every station and route name is a candidate with
// a box beside its anchor, and each gets the first zoom level from which it shows without
// overlapping any name shown before it, at that zoom and at every closer one. Names keep their
// size on the screen while the map scales, so a name that did not fit far out fits closer in.
// Candidates earlier in the list win: the caller orders them (the larger route first, the
// ledger's first station first). The picture shows the names of level 0 (zoom 1); the page
// shows each level's names from its zoom on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "map/map_projection.h"

namespace railconv {

// Zoom levels in half steps of 2: level L is zoom 2^(L/2), from the page's farthest zoom
// (0.5) to its closest (4000).
constexpr int kFirstLabelLevel = -2;
constexpr int kLastLabelLevel = 23;
double zoomOfLevel(int level);

// The font size of names on the screen, in pixels.
constexpr double kLabelFontPixels = 11;

// Where a name stands beside its anchor: to the right of a station's dot, to its left, above
// it, below it, or centred above a point of a route's line.
enum class LabelSide : int8_t { right, left, above, below, onLine };

// A box in screen pixels relative to the anchor.
struct LabelBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The box that `side` gives a name `width` pixels wide, halo included. A name on a line
// tilted by `angle` (radians, clockwise on the screen, within a quarter turn of level) is
// written along it: its box holds the name so turned.
LabelBox labelBoxOf(LabelSide side, double width, double angle = 0);

// How wide a name of these UTF-8 bytes is on the screen, at most: CJK and full-width
// characters take a full em, any other character most of one.
double estimatedTextWidth(std::string_view utf8);

struct LabelCandidate {
  MapPoint anchor;  // on the map at zoom 1
  double width = 0;
  std::vector<LabelSide> sides;  // the places it may take, the preferred first
  double minZoom = 0;            // closer than this only (a route's name fits along its line)
  double angle = 0;              // of the line under a name on it
};

struct LabelPlacement {
  int level = 0;  // the first level that shows it
  LabelSide side = LabelSide::right;
};

// For each candidate, its placement, or nothing where it never fits up to kLastLabelLevel.
std::vector<std::optional<LabelPlacement>> placeLabels(
    const std::vector<LabelCandidate>& candidates);

}  // namespace railconv
