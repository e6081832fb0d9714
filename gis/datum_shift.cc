#include "gis/datum_shift.h"

#include <proj.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "features/export_failure.h"
#include "features/japan_area.h"
#include "features/output_crs_choice.h"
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

std::string errorTextOf(PJ_CONTEXT* context) {
  const char* text = proj_context_errno_string(context, proj_context_errno(context));
  return text ? text : "unknown error";
}

// Shifts by `operation` (of `context`) the positions that are on the globe, in runs between
// those that are not, each run one call. Returns PROJ's reason when it refused a position.
std::optional<std::string> shiftOnTheGlobe(PJ_CONTEXT* context, PJ* operation,
                                           std::span<LonLat> positions) {
  constexpr size_t stride = sizeof(LonLat);
  size_t at = 0;
  while (at < positions.size()) {
    if (!isOnTheGlobe(positions[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < positions.size() && isOnTheGlobe(positions[end])) ++end;
    size_t count = end - at;
    proj_trans_generic(operation, PJ_FWD, &positions[at].lon, stride, count, &positions[at].lat,
                       stride, count, nullptr, 0, 0, nullptr, 0, 0);
    for (size_t i = at; i < end; ++i) {
      if (!std::isfinite(positions[i].lon) || !std::isfinite(positions[i].lat)) {
        return errorTextOf(context);
      }
    }
    at = end;
  }
  return std::nullopt;
}

// Fewer positions than this are not worth a thread of their own: starting one costs about
// what shifting some thousands of positions does.
constexpr size_t kLeastPositionsAThread = 8192;
// With this many the shift of a national file takes a few hundredths of a second, a small
// part of its export.
constexpr size_t kMostThreads = 8;

// The processors this process may run on (taskset narrows them).
size_t processorsAvailable() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// PROJ's logging for a context whose only work is the shift itself: its refusals are
// reported through this program's lines.
void quietLog(void*, int, const char*) {}

// A copy of the shift for another thread: a PJ serves one thread at a time, and its context
// with it. The copy is the same pipeline as the original, so it shifts every position to the
// same bits.
struct ShiftCopy {
  PJ_CONTEXT* context = nullptr;
  PJ* operation = nullptr;

  explicit ShiftCopy(const PJ* original) : context(proj_context_create()) {
    if (context == nullptr) return;
    proj_log_func(context, nullptr, &quietLog);
    operation = proj_clone(context, original);
  }
  ~ShiftCopy() {
    proj_destroy(operation);
    if (context != nullptr) proj_context_destroy(context);
  }
  ShiftCopy(const ShiftCopy&) = delete;
  ShiftCopy& operator=(const ShiftCopy&) = delete;
};

// The positions cut into pieces that the threads take in turn from one counter, so that a
// thread that the machine holds back leaves its share to the others; how each piece ended.
class PieceShifts {
 public:
  PieceShifts(std::span<LonLat> positions, size_t threads)
      : positions_(positions),
        pieceSize_(std::max(kLeastPositionsAThread / 4,
                            positions.size() / (threads * kPiecesAThread) + 1)),
        outcomes_((positions.size() + pieceSize_ - 1) / pieceSize_) {}

  // Shifts the pieces that no other thread has taken, by `operation` of `context`.
  void run(PJ_CONTEXT* context, PJ* operation) noexcept {
    for (size_t piece = next_++; piece < outcomes_.size(); piece = next_++) {
      Outcome& outcome = outcomes_[piece];
      try {
        size_t begin = piece * pieceSize_;
        outcome.refusal = shiftOnTheGlobe(
            context, operation,
            positions_.subspan(begin, std::min(pieceSize_, positions_.size() - begin)));
      } catch (...) {
        outcome.failure = std::current_exception();
      }
    }
  }

  // Once every thread has run: the first piece's failure or refusal, in the positions' order,
  // as one thread would have met it.
  void throwTheFirstFailure() const {
    for (const Outcome& outcome : outcomes_) {
      if (outcome.failure) std::rethrow_exception(outcome.failure);
      if (outcome.refusal) {
        failShift(formatText(tr("cannot shift a position to WGS84: %s"), {*outcome.refusal}));
      }
    }
  }

 private:
  // Pieces a thread, so that those that run take the share of one that waits.
  static constexpr size_t kPiecesAThread = 8;

  struct Outcome {
    std::optional<std::string> refusal;
    std::exception_ptr failure;
  };
  std::span<LonLat> positions_;
  size_t pieceSize_;
  std::vector<Outcome> outcomes_;
  std::atomic<size_t> next_{0};
};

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

  std::string lastError() const { return errorTextOf(context); }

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
  // feature is written without it, and the maps mark it as an outlier.
  size_t threads = std::min({kMostThreads, processorsAvailable(),
                             std::max<size_t>(1, positions.size() / kLeastPositionsAThread)});
  // Each position is shifted on its own, so the positions are cut into pieces that several
  // threads shift, each by a copy of the operation; a copy or a thread that cannot be had
  // leaves its share to the others and to this thread, which shifts pieces too.
  std::vector<std::unique_ptr<ShiftCopy>> copies;
  for (size_t t = 1; t < threads; ++t) {
    try {
      auto copy = std::make_unique<ShiftCopy>(proj_->lonLatFirst);
      if (copy->operation == nullptr) break;
      copies.push_back(std::move(copy));
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  PieceShifts pieces(positions, copies.size() + 1);
  {
    std::vector<std::jthread> workers;
    for (const std::unique_ptr<ShiftCopy>& copy : copies) {
      try {
        if (workers.empty()) workers.reserve(copies.size());
        workers.emplace_back(
            [&pieces, &copy = *copy] { pieces.run(copy.context, copy.operation); });
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    pieces.run(proj_->context, proj_->lonLatFirst);
  }  // the workers joined
  pieces.throwTheFirstFailure();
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
  return moveToOutputCrsBy(features, choice, [](NetworkFeatures& shifted) {
    TokyoToWgs84 shift;
    shiftAll(shift, shifted);
    return shift.operationId();
  });
}

}  // namespace railconv
