/*
 * Scans the stations and then the links for positions that isOnTheGlobe rejects, and words each
 * hit as a translated message saying where the input has it. A station gives at most one row, and
 * so does a link, whose scan stops at its first bad point. strictRefusal condenses such a list
 * into one line.
 */
#include "features/positions_lacking.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "features/japan_area.h"
#include "messages/messages.h"

namespace railconv {

std::vector<std::string> rowsWithoutPositions(const NetworkFeatures& features) {
  auto at = [](LonLat position) {
    char lon[48];
    char lat[48];
    std::snprintf(lon, sizeof lon, "%.7f", position.lon);
    std::snprintf(lat, sizeof lat, "%.7f", position.lat);
    return formatText(tr("longitude %1$s, latitude %2$s"), {lon, lat});
  };
  std::vector<std::string> rows;
  for (const StationFeature& station : features.stations) {
    if (isOnTheGlobe(station.position)) continue;
    rows.push_back(formatText(
        tr("row %1$s: station %2$s at %3$s: no such position"),
        {std::to_string(station.row), std::to_string(station.code), at(station.position)}));
  }
  for (size_t i = 0; i < features.links.size(); ++i) {
    const LinkFeature& link = features.links[i];
    std::span<const LonLat> points = features.positions(link.line);
    auto off = std::find_if(points.begin(), points.end(),
                            [](LonLat position) { return !isOnTheGlobe(position); });
    if (off == points.end()) continue;
    size_t point = static_cast<size_t>(off - points.begin());
    // The index is zero-based and the sum counts five points to a row, starting on the row after
    // link.row: index 7 gives link.row + 2 and is printed as point 8.
    rows.push_back(
        formatText(tr("row %1$s: link %2$s (keys %3$s %4$s), point %5$s at %6$s: no such position"),
                   {std::to_string(link.row + 1 + static_cast<int64_t>(point / 5)),
                    std::to_string(i + 1), std::to_string(link.keyA), std::to_string(link.keyB),
                    std::to_string(point + 1), at(*off)}));
  }
  return rows;
}

std::string strictRefusal(const std::vector<std::string>& rows) {
  if (rows.size() == 1) return formatText(tr("%s; nothing written (--strict)"), {rows.front()});
  // The count without the first row picks the wording: two rows give "1 more row", three give "2
  // more rows".
  return formatText(
      trCount("%1$s (and %2$s more row); nothing written (--strict)",
              "%1$s (and %2$s more rows); nothing written (--strict)", rows.size() - 1),
      {rows.front(), std::to_string(rows.size() - 1)});
}

}  // namespace railconv
