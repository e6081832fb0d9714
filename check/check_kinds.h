// The checks of the data check, one row each: what it is called in the summary and the JSON,
// how much its findings matter, and what on the map they point at. The reports list the checks
// in the rows' order; a new check is a row here and its detection in data_check.cc.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "features/feature_anchor.h"

namespace railconv {

// How much a finding matters, least first. An error is what makes railconv stop or lose
// data; a warning, what a reader of the outputs will see wrongly; info, what is only worth
// knowing.
enum class Severity { info, warning, error };

// "info", "warning", "error", as --fail-on and the JSON write them.
std::string_view severityName(Severity severity);
// The severity written `name` in any case, when there is one.
std::optional<Severity> severityNamed(std::string_view name);

// The checks, named for the rows of kCheckKinds below, in its order.
enum class CheckKind : int {
  unnamedStation,
  unnamedRoute,
  unmatchedReference,
  shortLink,
  shortSegment,
  trackFileTwice,
  trackFileCase,
  outlyingPosition,
  stationFarFromLines,
  nearCapacity,
  stop,
};

// The kinds of FeatureAnchor that a check's findings may carry, as a set of bits.
constexpr unsigned anchorBit(FeatureAnchor::Kind kind) {
  return 1u << static_cast<unsigned>(kind);
}

struct CheckKindRow {
  CheckKind kind;
  std::string_view key;    // in the JSON, for the check and each of its findings
  std::string_view title;  // in the summary and on the map
  Severity severity;
  unsigned anchors;  // anchorBit()s of what its findings point at on the map

  bool anchorsAt(FeatureAnchor::Kind anchor) const { return (anchors & anchorBit(anchor)) != 0; }
};

namespace check_anchors {
inline constexpr unsigned kNone = anchorBit(FeatureAnchor::Kind::none);
inline constexpr unsigned kStation = anchorBit(FeatureAnchor::Kind::station);
inline constexpr unsigned kLink = anchorBit(FeatureAnchor::Kind::link);
inline constexpr unsigned kLine = anchorBit(FeatureAnchor::Kind::line);
}  // namespace check_anchors

inline constexpr auto kCheckKinds = [] {
  using enum CheckKind;
  using enum Severity;
  using namespace check_anchors;
  return std::to_array<CheckKindRow>({
      // A station code that the station ledger lacks: station.pot names it by its code.
      {unnamedStation, "unnamed_stations", "unnamed stations (station codes the ledger lacks)",
       warning, kStation},
      // A line's route code that the route ledger lacks: its track file has no route name.
      {unnamedRoute, "unnamed_routes", "unnamed routes (line route codes the ledger lacks)",
       warning, kLine},
      // A line's link reference that no link has: the line misses that segment.
      {unmatchedReference, "unmatched_references", "references that match no link", warning, kLine},
      {shortLink, "short_links", "links with fewer than two distinct points", warning, kLink},
      {shortSegment, "short_segments", "segments with fewer than two distinct points", warning,
       kLine},
      // railconv stops with failure 10 at the second route (or, where file names are UTF-8,
      // at two names that become one there).
      {trackFileTwice, "track_files_twice", "track file names built twice", error, kLine},
      // One file on Windows, where railconv.exe stops with failure 10.
      {trackFileCase, "track_files_case", "track file names that differ only in letter case", error,
       kLine},
      {outlyingPosition, "outlying_positions", "positions outside Japan's area or at 0/0", warning,
       kStation | kLink},
      {stationFarFromLines, "stations_far_from_lines", "stations more than 1 km from every line",
       info, kStation},
      // Not reached yet: what the next, larger file may meet.
      {nearCapacity, "near_capacity", "counts within 10% of a capacity limit", info,
       kNone | kLink | kLine},
      {stop, "stops", "faults that stop railconv", error, kNone},
  });
}();

// The rows are in the enumeration's order, so that a kind finds its row by its value.
constexpr bool checkKindsInOrder() {
  for (size_t i = 0; i < kCheckKinds.size(); ++i) {
    if (static_cast<size_t>(kCheckKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(checkKindsInOrder(), "kCheckKinds lists the checks in CheckKind's order");

constexpr const CheckKindRow& checkKindRow(CheckKind kind) {
  return kCheckKinds[static_cast<size_t>(kind)];
}

}  // namespace railconv
