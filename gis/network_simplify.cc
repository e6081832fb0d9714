/*
 * Thins the network's lines by taking each distinct run of points to UTM metres, simplifying it
 * there and bringing it back to degrees. The results go into a new point array, while a map from
 * old runs to new ones lets links, routes and lines that share a run go on sharing it. When a step
 * fails for a run, its original points are copied instead, so a run is never lost. The old array
 * has to stay in place until the last run has been read.
 */
#include "gis/network_simplify.h"

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "features/line_geometry.h"

namespace railconv {
namespace {

constexpr int kUtmZones = 60;

struct TransformDeleter {
  void operator()(OGRCoordinateTransformation* transformation) const {
    OGRCoordinateTransformation::DestroyCT(transformation);
  }
};
using Transformation = std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>;

// The two ways between the features' degrees and one UTM zone's metres.
struct ZoneTransformations {
  Transformation toMetres;
  Transformation toDegrees;
};

// The UTM zones of one datum, each made when a line first needs it.
class UtmZones {
 public:
  explicit UtmZones(int epsg) {
    geographic_.importFromEPSG(epsg);
    // Fixes the order as longitude then latitude, which is how simplifiedLine fills x and y; an
    // EPSG geographic system may otherwise expect latitude first.
    geographic_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  }

  // The zone of `at`, or nothing when it lies in none.
  const ZoneTransformations* zoneOf(LonLat at) {
    // The finite test comes before the cast below, because converting NaN or infinity to int is
    // undefined.
    if (!std::isfinite(at.lon) || !std::isfinite(at.lat) || std::abs(at.lat) > 84) return nullptr;
    // Longitude 139.7 gives floor(319.7 / 6) + 1 = 54. Longitude 180 would give 61, which the
    // clamp brings back to 60.
    const int zone = std::clamp(static_cast<int>(std::floor((at.lon + 180) / 6)) + 1, 1, kUtmZones);
    const bool north = at.lat >= 0;
    auto found = zones_.find({zone, north});
    if (found == zones_.end())
      found = zones_.emplace(std::pair{zone, north}, makeZone(zone, north)).first;
    // A zone that could not be made stays in the map as an empty pair, so it is not tried again.
    // Pointers to map entries survive later insertions, so the result stays valid as long as this
    // object.
    return found->second.toMetres ? &found->second : nullptr;
  }

 private:
  ZoneTransformations makeZone(int zone, bool north) const {
    OGRSpatialReference projected;
    projected.SetProjCS("UTM");
    projected.CopyGeogCSFrom(&geographic_);
    projected.SetUTM(zone, north ? TRUE : FALSE);
    projected.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    ZoneTransformations made;
    made.toMetres.reset(OGRCreateCoordinateTransformation(&geographic_, &projected));
    made.toDegrees.reset(OGRCreateCoordinateTransformation(&projected, &geographic_));
    // Both directions or neither: zoneOf tests only toMetres, so a half-made pair must not be
    // stored.
    if (!made.toMetres || !made.toDegrees) return {};
    return made;
  }

  OGRSpatialReference geographic_;
  std::map<std::pair<int, bool>, ZoneTransformations> zones_;
};

// `points` simplified within `metres`; nothing when it is to stay as it is.
std::optional<std::vector<LonLat>> simplifiedLine(std::span<const LonLat> points, double metres,
                                                  UtmZones& zones) {
  if (points.size() < 3 || !drawsALine(points)) return std::nullopt;
  // The first point's zone serves the whole line, even where the line crosses into the next one.
  const ZoneTransformations* zone = zones.zoneOf(points.front());
  if (zone == nullptr) return std::nullopt;
  const int count = static_cast<int>(points.size());
  std::vector<double> x(points.size());
  std::vector<double> y(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    x[i] = points[i].lon;
    y[i] = points[i].lat;
  }
  if (!zone->toMetres->Transform(count, x.data(), y.data())) return std::nullopt;
  OGRLineString line;
  line.setPoints(count, x.data(), y.data());
  // The simplified geometry is a new object that the caller owns, hence the unique_ptr; it is null
  // on failure.
  std::unique_ptr<OGRGeometry> simple(line.SimplifyPreserveTopology(metres));
  if (!simple || wkbFlatten(simple->getGeometryType()) != wkbLineString) return std::nullopt;
  const OGRLineString& kept = *simple->toLineString();
  const int keptCount = kept.getNumPoints();
  // If no point was dropped, the original is kept rather than a copy slightly shifted by the trip
  // to metres and back.
  if (keptCount < 2 || keptCount >= count) return std::nullopt;
  x.resize(static_cast<size_t>(keptCount));
  y.resize(static_cast<size_t>(keptCount));
  kept.getPoints(x.data(), sizeof(double), y.data(), sizeof(double));
  if (!zone->toDegrees->Transform(keptCount, x.data(), y.data())) return std::nullopt;
  std::vector<LonLat> result(static_cast<size_t>(keptCount));
  for (size_t i = 0; i < result.size(); ++i) result[i] = {x[i], y[i]};
  // The ends exactly as they were (not as the round trip made them), so lines still meet.
  result.front() = points.front();
  result.back() = points.back();
  return result;
}

bool chosen(const WriteOptions& options, NetworkLayer layer) {
  return std::find(options.layers.begin(), options.layers.end(), layer) != options.layers.end();
}

// The points of the chosen line layers as written: a run that draws no line (all on one spot)
// is no geometry's.
int64_t linePoints(const NetworkFeatures& features, const WriteOptions& options) {
  int64_t points = 0;
  auto add = [&points, &features](PointRange run) {
    // A run shared by a route and a link counts once in each of these layers when both are chosen.
    if (drawsALine(features.positions(run))) points += run.count;
  };
  if (chosen(options, NetworkLayer::routes)) {
    for (const RouteFeature& route : features.routes)
      std::for_each(route.parts.begin(), route.parts.end(), add);
  }
  if (chosen(options, NetworkLayer::lines)) {
    for (const LineFeature& line : features.lines)
      std::for_each(line.parts.begin(), line.parts.end(), add);
  }
  if (chosen(options, NetworkLayer::links)) {
    for (const LinkFeature& link : features.links) add(link.line);
  }
  return points;
}

// Two runs are the same key only if both start and count agree: {5, 3} and {5, 4} are simplified
// separately, although they overlap.
struct RangeOrder {
  bool operator()(PointRange a, PointRange b) const {
    return a.first != b.first ? a.first < b.first : a.count < b.count;
  }
};

}  // namespace

SimplifiedPoints simplifyNetwork(NetworkFeatures& features, int epsg, double metres,
                                 const WriteOptions& options) {
  SimplifiedPoints counts;
  counts.before = linePoints(features, options);
  // Every run that a layer draws, each simplified once into the new points.
  std::map<PointRange, PointRange, RangeOrder> runs;
  // emplace leaves an existing key alone, so a run met again in a route or line adds no second
  // entry. Layers that are not chosen are gathered too, because their ranges must also point into
  // the new array.
  for (const LinkFeature& link : features.links) runs.emplace(link.line, PointRange{});
  for (const RouteFeature& route : features.routes) {
    for (PointRange part : route.parts) runs.emplace(part, PointRange{});
  }
  for (const LineFeature& line : features.lines) {
    for (PointRange part : line.parts) runs.emplace(part, PointRange{});
  }
  UtmZones zones(epsg);
  std::vector<LonLat> points;
  points.reserve(features.points.size());
  for (auto& [from, to] : runs) {
    std::span<const LonLat> line = features.positions(from);
    std::optional<std::vector<LonLat>> simple = simplifiedLine(line, metres, zones);
    // The start is taken before the points are appended and the count after: with 120 points
    // already there and 4 kept, the new run is {120, 4}. Both are 32-bit, so the total must fit in
    // that.
    to.first = static_cast<uint32_t>(points.size());
    if (simple) {
      points.insert(points.end(), simple->begin(), simple->end());
    } else {
      points.insert(points.end(), line.begin(), line.end());
    }
    to.count = static_cast<uint32_t>(points.size()) - to.first;
  }
  // The keys are old ranges, so each range may be replaced only once; looking up a new one could
  // throw or find another run. Here at() finds every range, since the loops above entered them
  // all.
  for (LinkFeature& link : features.links) link.line = runs.at(link.line);
  for (RouteFeature& route : features.routes) {
    for (PointRange& part : route.parts) part = runs.at(part);
  }
  for (LineFeature& line : features.lines) {
    for (PointRange& part : line.parts) part = runs.at(part);
  }
  // The ranges now index the new array, so the two must change together. Points that no link,
  // route or line refers to are dropped here.
  features.points = std::move(points);
  counts.after = linePoints(features, options);
  return counts;
}

}  // namespace railconv
