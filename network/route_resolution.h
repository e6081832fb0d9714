// Which routes a line record goes to: the route its code names (the line route) and the route
// whose track file receives it (the file route: the base of a branch when the ledger holds the
// base). A code the ledger does not hold becomes an unnamed route, appended to the ledger.
// Segments are numbered per file route, across all lines that go to its track file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "input/ledgers.h"

namespace railconv {

// 無名路線: the name of an unnamed route follows its code in 8 digits.
inline constexpr std::string_view kUnnamedRouteMarker = "\x96\xB3\x96\xBC\x98\x48\x90\xFC";
// The kind of every unnamed route.
inline constexpr int32_t kUnnamedRouteKind = 5;

// The name of the route appended for a code the ledger does not hold: the code in 8 digits
// (8 asterisks when it needs more), "無名路線", blanks.
Name60 unnamedRouteName(int64_t code);

// True when the marker stands anywhere in the name (the name of an unnamed route).
bool holdsUnnamedMarker(const Name60& name);

// Both routes by their ledger index.
struct RouteChoice {
  int32_t lineRoute = 0;  // the route the line's code names
  int32_t fileRoute = 0;  // the route whose track file receives the line
};

class RouteResolver {
 public:
  explicit RouteResolver(RouteLedger& routes) : routes_(routes), loadedCount_(routes.count()) {}

  // The routes of a line's route code. A code with an entry is its line route; a branch code
  // (code mod 100 > 0) goes to the file of its base (code div 100 * 100) when the ledger has
  // one, else to its own. A code without an entry is appended as an unnamed route of kind 5,
  // line and file route at once, and later lines find it like any entry. A full ledger stops
  // the run ("nrt over NNRT").
  RouteChoice resolve(int64_t routeCode);

  // True for a route this resolver appended.
  bool isUnnamed(int32_t index) const { return index > loadedCount_; }
  int32_t unnamedCount() const { return routes_.count() - loadedCount_; }

 private:
  RouteLedger& routes_;
  int32_t loadedCount_;
};

// Per file route: whether its track file has been created, and its segments so far.
class TrackFileProgress {
 public:
  // True for the first line that goes to the file route: its track file is created then.
  bool claimTrackFile(int32_t fileRoute);
  // The number of the next segment written to the file route's track file, from 1.
  int32_t nextSegment(int32_t fileRoute) { return ++stateOf(fileRoute).segmentCount; }

 private:
  struct FileRouteState {
    bool trackFileCreated = false;
    int32_t segmentCount = 0;
  };
  FileRouteState& stateOf(int32_t fileRoute);

  std::vector<FileRouteState> states_;  // by route index
};

}  // namespace railconv
