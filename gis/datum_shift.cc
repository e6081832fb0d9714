#include "gis/datum_shift.h"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "features/export_failure.h"
#include "features/japan_area.h"
#include "messages/messages.h"
#include "network/datum.h"

namespace railconv {
namespace {

std::string epsgName(int code) {
  return "EPSG:" + std::to_string(code);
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
  // The operation is chosen once for Japan's area (features/japan_area.h) rather than point by
  // point, so every feature of one export gets the same shift.
  proj_operation_factory_context_set_area_of_interest(
      p.context, p.factory, kJapanAreaWest, kJapanAreaSouth, kJapanAreaEast, kJapanAreaNorth);
  proj_operation_factory_context_set_spatial_criterion(p.context, p.factory,
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  proj_operation_factory_context_set_grid_availability_use(
      p.context, p.factory, PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  p.candidates = proj_create_operations(p.context, p.source, p.target, p.factory);
  if (p.candidates == nullptr || proj_list_get_count(p.candidates) == 0) {
    p.fail(formatText(tr("no datum shift from %s to %s for Japan"),
                      {epsgName(kTokyoEpsg), epsgName(kWgs84Epsg)}));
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
  // A position that is not on the globe (a latitude beyond the poles) is left as it is: its
  // feature is written without it, and the maps mark it as an outlier. The others are shifted
  // in runs between such positions, each run one call.
  size_t at = 0;
  while (at < positions.size()) {
    if (!isOnTheGlobe(positions[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < positions.size() && isOnTheGlobe(positions[end])) ++end;
    shiftRun(positions.subspan(at, end - at));
    at = end;
  }
}

void TokyoToWgs84::shiftRun(std::span<LonLat> positions) const {
  constexpr size_t stride = sizeof(LonLat);
  size_t count = positions.size();
  proj_trans_generic(proj_->lonLatFirst, PJ_FWD, &positions[0].lon, stride, count,
                     &positions[0].lat, stride, count, nullptr, 0, 0, nullptr, 0, 0);
  for (const LonLat& position : positions) {
    if (!std::isfinite(position.lon) || !std::isfinite(position.lat)) {
      failShift(formatText(tr("cannot shift a position to WGS84: %s"), {proj_->lastError()}));
    }
  }
}

namespace {

void shiftAll(const TokyoToWgs84& shift, NetworkFeatures& features) {
  // Stations one call for all, as the links' points are.
  std::vector<LonLat> positions;
  positions.reserve(features.stations.size());
  for (const StationFeature& station : features.stations) positions.push_back(station.position);
  shift.shift(positions);
  for (size_t i = 0; i < positions.size(); ++i) features.stations[i].position = positions[i];

  // The parts of routes and lines are runs of the links' points: shifting those shifts every
  // line once.
  shift.shift(features.points);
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
