/*
 * Maps a route code to ledger indexes, appending an entry for a new code, and keeps the progress
 * of each file route. The fileRoute that resolve returns is the key TrackFileProgress takes.
 * Entries are added at the end of the ledger, so indexes handed out earlier stay valid as it
 * grows.
 */
#include "network/route_resolution.h"

#include <optional>

#include "input/capacities.h"
#include "textio/record_writer.h"
#include "textio/run_failure.h"

namespace railconv {

Name60 unnamedRouteName(int64_t code) {
  Name60 name;
  writeRowInto(name, [code](RecordWriter& text) {
    text.writeZeroPaddedInt(code, 8, 8).writeLiteral(kUnnamedRouteMarker);
  });
  return name;
}

bool holdsUnnamedMarker(const Name60& name) {
  return view(name).find(kUnnamedRouteMarker) != std::string_view::npos;
}

RouteChoice RouteResolver::resolve(int64_t routeCode) {
  std::optional<int32_t> found = routes_.findFirst(routeCode);
  if (!found) {
    if (routes_.count() >= kRouteLedgerCapacity.limit)
      stopAtCapacity(kRouteLedgerCapacity, routes_.count() + 1);
    int32_t added = routes_.add({routeCode, kUnnamedRouteKind, unnamedRouteName(routeCode)});
    return {added, added};
  }
  RouteChoice choice{*found, *found};
  if (routeCode % 100 > 0) {
    // Code 1100203 leaves 3, so the base sought is 1100200; without that entry the line keeps its
    // own file.
    if (std::optional<int32_t> base = routes_.findFirst(routeCode / 100 * 100)) {
      choice.fileRoute = *base;
    }
  }
  return choice;
}

bool TrackFileProgress::claimTrackFile(int32_t fileRoute) {
  FileRouteState& state = stateOf(fileRoute);
  if (state.trackFileCreated) return false;
  state.trackFileCreated = true;
  return true;
}

TrackFileProgress::FileRouteState& TrackFileProgress::stateOf(int32_t fileRoute) {
  size_t index = static_cast<size_t>(fileRoute);
  // Growing may move the states, so a returned reference holds only until the next call.
  if (states_.size() <= index) states_.resize(index + 1);
  return states_[index];
}

}  // namespace railconv
