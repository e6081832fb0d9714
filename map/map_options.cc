/*
 * Parses a map size by splitting the text at the first x, in either case, and checking each side
 * on its own.
 */
#include "map/map_options.h"

#include <charconv>

namespace railconv {
namespace {

std::optional<int> parseSide(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars reports no error when other characters follow the digits, so comparing stop with
  // end is what rejects "1600px".
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  if (value < kMinMapSide || value > kMaxMapSide) return std::nullopt;
  return value;
}

}  // namespace

std::optional<MapSize> parseMapSize(std::string_view text) {
  size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  std::optional<int> width = parseSide(text.substr(0, cross));
  std::optional<int> height = parseSide(text.substr(cross + 1));
  if (!width || !height) return std::nullopt;
  return MapSize{*width, *height};
}

}  // namespace railconv
