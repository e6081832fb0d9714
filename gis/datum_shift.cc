#include "gis/datum_shift.h"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "features/export_failure.h"
#include "network/datum.h"

namespace railconv {
namespace {

// Japan with its outlying islands, as EPSG bounds it. The operation is chosen once for this
// area rather than point by point, so every feature of one export gets the same shift.
constexpr double kJapanWest = 122.83;
constexpr double kJapanSouth = 20.37;
constexpr double kJapanEast = 154.05;
constexpr double kJapanNorth = 45.54;

std::string epsgName(int code) {
  return "EPSG:" + std::to_string(code);
}

std::string positionText(const LonLat& position) {
  char text[64];
  std::snprintf(text, sizeof text, "longitude %.7f, latitude %.7f", position.lon, position.lat);
  return text;
}

[[noreturn]] void failShift(const std::string& why) {
  throw ExportFailure(kOutputRefusedStatus, "PROJ: " + why);
}

}  // namespace

// The PROJ objects behind the shift, released in reverse order of creation.
struct TokyoToWgs84::Proj {
  PJ_CONTEXT* context = proj_context_create();
  PJ* source = nullptr;
  PJ* target = nullptr;
  PJ_OPERATION_FACTORY_CONTEXT* factory = nullptr;
  PJ_OBJ_LIST* candidates = nullptr;
  PJ* chosen = nullptr;
  PJ* lonLatFirst = nullptr;

  ~Proj() {
    proj_destroy(lonLatFirst);
    proj_destroy(chosen);
    proj_list_destroy(candidates);
    proj_operation_factory_context_destroy(factory);
    proj_destroy(target);
    proj_destroy(source);
    proj_context_destroy(context);
  }

  std::string lastError() const {
    const char* text = proj_context_errno_string(context, proj_context_errno(context));
    return text ? text : "unknown error";
  }

  // PROJ's database (SQLite) tells of a want of memory in its log only, and PROJ then reports
  // some other error: the log is read for it, and that refusal is the program's want of memory.
  [[noreturn]] void fail(const std::string& why) const {
    if (outOfMemory) throw std::bad_alloc();
    failShift(why);
  }
  static void noteLog(void* data, int, const char* text) {
    if (text != nullptr && std::strstr(text, "out of memory") != nullptr) {
      static_cast<Proj*>(data)->outOfMemory = true;
    }
  }
  bool outOfMemory = false;
};

TokyoToWgs84::TokyoToWgs84() : proj_(std::make_unique<Proj>()) {
  Proj& p = *proj_;
  if (p.context == nullptr) throw std::bad_alloc();
  // Refusals are reported through this program's own lines, not PROJ's log on stderr.
  proj_log_func(p.context, &p, &Proj::noteLog);
  proj_log_level(p.context, PJ_LOG_ERROR);
  p.source = proj_create(p.context, epsgName(kTokyoEpsg).c_str());
  p.target = proj_create(p.context, epsgName(kWgs84Epsg).c_str());
  if (p.source == nullptr || p.target == nullptr) p.fail(p.lastError());
  p.factory = proj_create_operation_factory_context(p.context, nullptr);
  proj_operation_factory_context_set_area_of_interest(p.context, p.factory, kJapanWest, kJapanSouth,
                                                      kJapanEast, kJapanNorth);
  proj_operation_factory_context_set_spatial_criterion(p.context, p.factory,
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  proj_operation_factory_context_set_grid_availability_use(
      p.context, p.factory, PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  p.candidates = proj_create_operations(p.context, p.source, p.target, p.factory);
  if (p.candidates == nullptr || proj_list_get_count(p.candidates) == 0) {
    p.fail("no datum shift from " + epsgName(kTokyoEpsg) + " to " + epsgName(kWgs84Epsg) +
           " for Japan");
  }
  // PROJ lists the candidates best first for the area.
  p.chosen = proj_list_get(p.context, p.candidates, 0);
  p.lonLatFirst = proj_normalize_for_visualization(p.context, p.chosen);
  if (p.lonLatFirst == nullptr) p.fail(p.lastError());
  const char* authority = proj_get_id_auth_name(p.chosen, 0);
  const char* code = proj_get_id_code(p.chosen, 0);
  operationId_ = authority && code ? std::string(authority) + ":" + code
                                   : std::string(proj_get_name(p.chosen));
}

TokyoToWgs84::~TokyoToWgs84() = default;

void TokyoToWgs84::shift(std::span<LonLat> positions) const {
  if (positions.empty()) return;
  for (const LonLat& position : positions) {
    if (!(std::fabs(position.lat) <= 90)) {
      failShift("cannot shift " + positionText(position) + " to WGS84: not a latitude");
    }
  }
  constexpr size_t stride = sizeof(LonLat);
  size_t count = positions.size();
  proj_trans_generic(proj_->lonLatFirst, PJ_FWD, &positions[0].lon, stride, count,
                     &positions[0].lat, stride, count, nullptr, 0, 0, nullptr, 0, 0);
  for (const LonLat& position : positions) {
    if (!std::isfinite(position.lon) || !std::isfinite(position.lat)) {
      failShift("cannot shift a position to WGS84: " + proj_->lastError());
    }
  }
}

namespace {

// A route's and a line's parts are copies of link geometry: each distinct polyline is shifted
// once and its copies take the result, which saves two thirds of the work on a whole network.
struct PolylineKey {
  double firstLon, firstLat, lastLon, lastLat;
  size_t size;
  bool operator==(const PolylineKey&) const = default;
};

struct PolylineKeyHash {
  size_t operator()(const PolylineKey& key) const {
    std::hash<double> hash;
    size_t h = hash(key.firstLon) ^ (hash(key.firstLat) * 31) ^ (hash(key.lastLon) * 1009) ^
               (hash(key.lastLat) * 65599);
    return h ^ (key.size * 2654435761u);
  }
};

PolylineKey keyOf(const Polyline& line) {
  return {line.front().lon, line.front().lat, line.back().lon, line.back().lat, line.size()};
}

bool samePositions(const Polyline& a, const Polyline& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LonLat& p, const LonLat& q) {
    return p.lon == q.lon && p.lat == q.lat;
  });
}

class PolylineShift {
 public:
  explicit PolylineShift(const TokyoToWgs84& shift) : shift_(shift) {}

  // Notes a polyline before any is shifted, so that copies are found by their positions.
  void add(Polyline& line) {
    if (line.empty()) return;
    auto [found, isNew] = first_.try_emplace(keyOf(line), &line);
    if (!isNew && samePositions(*found->second, line)) {
      copies_.push_back({&line, found->second});
    } else {
      own_.push_back(&line);
    }
  }

  void run() {
    for (Polyline* line : own_) shift_.shift(*line);
    for (const auto& [copy, original] : copies_) *copy = *original;
  }

 private:
  const TokyoToWgs84& shift_;
  std::unordered_map<PolylineKey, Polyline*, PolylineKeyHash> first_;
  std::vector<Polyline*> own_;
  std::vector<std::pair<Polyline*, const Polyline*>> copies_;
};

void shiftAll(const TokyoToWgs84& shift, NetworkFeatures& features) {
  // Stations one call for all, as the polylines are.
  std::vector<LonLat> positions;
  positions.reserve(features.stations.size());
  for (const StationFeature& station : features.stations) positions.push_back(station.position);
  shift.shift(positions);
  for (size_t i = 0; i < positions.size(); ++i) features.stations[i].position = positions[i];

  PolylineShift polylines(shift);
  for (LinkFeature& link : features.links) polylines.add(link.line);
  for (RouteFeature& route : features.routes) {
    for (Polyline& part : route.parts) polylines.add(part);
  }
  for (LineFeature& line : features.lines) {
    for (Polyline& part : line.parts) polylines.add(part);
  }
  polylines.run();
}

}  // namespace

OutputCrs moveToOutputCrs(NetworkFeatures& features, CrsChoice choice) {
  if (features.datum == Datum::wgs84) return OutputCrs{kWgs84Epsg, ""};
  if (choice == CrsChoice::native) return OutputCrs{kTokyoEpsg, ""};
  TokyoToWgs84 shift;
  shiftAll(shift, features);
  features.datum = Datum::wgs84;
  return OutputCrs{kWgs84Epsg, shift.operationId()};
}

}  // namespace railconv
