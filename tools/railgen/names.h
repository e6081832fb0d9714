// Station and route names built from the Shift-JIS pieces of vocabulary.h.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "tools/railgen/random.h"

namespace railgen {

// Route names stay this short so that the JR prefix never pushes bytes out of the
// 58-byte field, and the cleaned name is the raw name without its blanks.
inline constexpr std::size_t kMaxRouteNameBytes = 50;
inline constexpr std::size_t kStationNameBytes = 60;

// The name as the converter keeps it: "ＪＲ" before the name of kinds 1 and 2, ASCII
// blanks and full-width spaces removed.
std::string cleanedRouteName(int kind, std::string_view raw);

std::string stationName(Random& random);
// A name that fills the 60-byte field with no blank. When `oddStart` is set it begins
// with a one-byte digit, so that a double-byte character begins at byte 56.
std::string longStationName(Random& random, bool oddStart);
// An earlier name of a station, kept in the ledger beside the current one.
std::string formerStationName(std::string_view name);

// Names for a route of `kind`; a later `attempt` tries harder to differ from names
// already taken.
std::string routeName(int kind, Random& random, int attempt);
std::string trunkRouteName(std::size_t trunk, int attempt);
std::string branchRouteName(std::string_view baseName, Random& random, int attempt);

// Remembers the track file names that routes will get: the two leading digits of the
// route code and the cleaned name. Two routes with the same file name would make the
// converter stop, so every route that gets a file of its own must claim a free one.
class TrackFileNames {
 public:
  bool claim(std::int64_t routeCode, int kind, std::string_view rawName);

 private:
  std::set<std::pair<std::int64_t, std::string>> taken_;
};

}  // namespace railgen
