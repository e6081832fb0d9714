/*
 * Reads a railway data file through the load pass and the network walk, and turns what stands out
 * into findings with rows, text and fields. checkRailwayData hands one DataCheck to both passes,
 * and its callbacks append to a shared CheckResult, taking rows from the count of rows read or
 * working them out from record sizes. In the walk, walkBegins has to come first, and a line needs
 * lineBegins, then lineReferences, then its segments. Stations wait in a list until linesEnd, when
 * the segments they are measured against are known. A stop becomes the last finding, after those
 * already made.
 */
#include "check/data_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "check/row_tracking_files.h"
#include "features/japan_area.h"
#include "input/capacities.h"
#include "input/load_pass.h"
#include "messages/messages.h"
#include "network/coordinates.h"
#include "network/network_walk.h"
#include "textio/run_failure.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

constexpr int32_t kNodeSectionFirstRow = 3;  // after the title and the header

// The rows that the items of a record take, five to a row: as the sections count them.
int64_t itemRows(int32_t items) {
  // Integer division drops the fraction toward zero, so 5 items take 1 row, 6 take 2, and 0 items
  // still count as 1 row: (0 - 1) / 5 is 0. The row numbers of everything that follows a record
  // depend on this.
  return (int64_t{items} - 1) / 5 + 1;
}

LonLat lonLatOf(const Point& point) {
  return {degreesOf(point.lon), degreesOf(point.lat)};
}

std::string positionText(LonLat position) {
  // snprintf ends the text within the buffer whatever the numbers are, cutting it at 63
  // characters.
  char text[64];
  std::snprintf(text, sizeof text, "%.6f, %.6f", position.lon, position.lat);
  return text;
}

std::string codeText(int64_t code) {
  return std::to_string(code);
}

// Counts distinct points but stops at `enough`, so the result means "at least this many" once it
// gets there. The linear search stays cheap because `seen` is that short. Points are compared as
// stored integers, so rounding to degrees can't make two of them equal. No points give 0.
size_t distinctPoints(std::span<const Point> points, size_t enough) {
  std::vector<std::pair<int32_t, int32_t>> seen;
  for (const Point& point : points) {
    std::pair<int32_t, int32_t> key{point.lon, point.lat};
    if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    if (seen.size() >= enough) break;
  }
  return seen.size();
}

// True when `value` is within 10% below `limit` or at it.
bool nearLimit(int64_t value, int64_t limit) {
  // Multiplying instead of dividing keeps the comparison exact. With a limit of 1000, 900 to 1000
  // are near it, while 899 and 1001 are not.
  return value <= limit && value * 10 >= limit * 9;
}

// The letters whose case Windows folds in a file name, as Shift-JIS: ASCII, and the full-width
// Latin, Greek and Cyrillic letters. Two-byte characters stay whole, so a trail byte that
// looks like an ASCII letter is never folded.
std::string caseFolded(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char lead = static_cast<unsigned char>(name[i]);
    // A lead byte that ends the name has no trail byte, so it is copied as a single byte and the
    // read of name[i + 1] stays inside the name.
    bool twoBytes =
        ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && i + 1 < name.size();
    if (!twoBytes) {
      folded.push_back(static_cast<char>(lead >= 'a' && lead <= 'z' ? lead - 0x20 : lead));
      continue;
    }
    unsigned code = lead << 8 | static_cast<unsigned char>(name[i + 1]);
    // Each range moves down by a fixed distance to its capitals: 0x8281 becomes 0x8260. No result
    // lands in a range tested further down, so a character is folded once at most.
    if (code >= 0x8281 && code <= 0x829A) code -= 0x21;  // ａ-ｚ to Ａ-Ｚ
    if (code >= 0x83BF && code <= 0x83D6) code -= 0x20;  // α-ω to Α-Ω
    if (code >= 0x8470 && code <= 0x847E) code -= 0x30;  // а-н to А-Н
    // The small Cyrillic letters skip 0x847F, which is no valid trail byte, and the capitals have
    // no such gap. Hence the distance of 0x31 from here on: 0x847E becomes 0x844E and 0x8480
    // becomes 0x844F.
    if (code >= 0x8480 && code <= 0x8491) code -= 0x31;  // о-я to О-Я
    folded.push_back(static_cast<char>(code >> 8));
    folded.push_back(static_cast<char>(code & 0xFF));
    // Steps over the trail byte, which was written together with its lead.
    ++i;
  }
  return folded;
}

// Whether a station is within reach of a written line: the lines' steps on a grid of cells at
// least as wide as the reach, so that a station looks at its own cell and the eight around.
class LineProximity {
 public:
  void addLine(std::span<const Point> points) {
    // The address of the points stands for the line, so points handed over again are recorded
    // once. This needs the points to stay where they are in memory while lines are being added.
    if (points.empty() || !lines_.insert(points.data()).second) return;
    for (size_t i = 0; i + 1 < points.size(); ++i) addStep(points[i], points[i + 1]);
    // A single point becomes a step of no length, so that a station beside it still counts as
    // near.
    if (points.size() == 1) addStep(points[0], points[0]);
  }

  // True as soon as one step lies within reach. Only the nine cells around the station are
  // searched, so `kilometres` must not exceed the width of a cell; a longer reach would miss steps
  // further out.
  bool near(LonLat at, double kilometres) const {
    int64_t cx = cellOf(at.lon);
    int64_t cy = cellOf(at.lat);
    // A degree of longitude shrinks with the cosine of the latitude; at 60 degrees it is half as
    // long as a degree of latitude. One factor, taken at the station, serves all the steps
    // compared with it.
    double east = std::cos(at.lat * 3.14159265358979323846 / 180);
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        auto found = cells_.find(key(cx + dx, cy + dy));
        if (found == cells_.end()) continue;
        for (const Step& step : found->second) {
          if (distanceKilometres(at, step, east) <= kilometres) return true;
        }
      }
    }
    return false;
  }

 private:
  // 0.02 degrees: over 1.3 km east-west up to 48 degrees north, 2.2 km north-south.
  static constexpr double kCellDegrees = 0.02;
  // 64 cells of 0.02 degrees are 1.28 degrees. The limit bounds the number of cells that one step
  // is copied into.
  static constexpr int64_t kMostCellsAStep = 64;
  static constexpr double kKilometresPerDegree = 6371.0088 * 3.14159265358979323846 / 180;

  struct Step {
    LonLat from;
    LonLat to;
  };

  static int64_t cellOf(double degrees) {
    // floor, not a plain cast, keeps cells equally wide on both sides of zero: -0.01 degrees falls
    // in cell -1, where a cast would give 0. 139.767 falls in cell 6988.
    return static_cast<int64_t>(std::floor(degrees / kCellDegrees));
  }
  static uint64_t key(int64_t x, int64_t y) {
    // x takes the upper 32 bits and y the lower. The mask stops the sign bits of a negative y from
    // spilling into x.
    return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint64_t>(y & 0xFFFFFFFF);
  }

  void addStep(const Point& a, const Point& b) {
    Step step{lonLatOf(a), lonLatOf(b)};
    // A step with an outlying end is left out, since a blank point at 0/0 would otherwise draw a
    // line right across the map.
    if (!isPlausiblePosition(step.from) || !isPlausiblePosition(step.to)) return;
    int64_t x0 = cellOf(std::min(step.from.lon, step.to.lon));
    int64_t x1 = cellOf(std::max(step.from.lon, step.to.lon));
    int64_t y0 = cellOf(std::min(step.from.lat, step.to.lat));
    int64_t y1 = cellOf(std::max(step.from.lat, step.to.lat));
    if (x1 - x0 > kMostCellsAStep || y1 - y0 > kMostCellsAStep) return;
    // The step goes into all the cells of its bounding box, more than it really crosses. That
    // costs some memory but can't lose a cell, and the exact distance is worked out in near().
    for (int64_t x = x0; x <= x1; ++x) {
      for (int64_t y = y0; y <= y1; ++y) cells_[key(x, y)].push_back(step);
    }
  }

  // Distance from the station to the nearest point of the step, on a flat plane with the station
  // at the origin and degrees of latitude as the unit. For ends at (-0.01, 0.005) and (0.01,
  // 0.005), t is 0.5 and the nearest point (0, 0.005), about 0.56 km away.
  static double distanceKilometres(LonLat at, const Step& step, double east) {
    double ax = (step.from.lon - at.lon) * east, ay = step.from.lat - at.lat;
    double bx = (step.to.lon - at.lon) * east, by = step.to.lat - at.lat;
    double dx = bx - ax, dy = by - ay;
    double length = dx * dx + dy * dy;
    // `length` is the squared length. The clamp keeps the nearest point between the two ends, and
    // a step of no length takes t = 0 instead of dividing by zero.
    double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(ax + t * dx, ay + t * dy) * kKilometresPerDegree;
  }

  std::unordered_map<uint64_t, std::vector<Step>> cells_;
  std::unordered_set<const Point*> lines_;
};

// Makes the findings while the file is read. It keeps only references to the tracked files and the
// result, so both have to outlive it.
class DataCheck final : public LoadObserver, public WalkSink {
 public:
  DataCheck(const RowTrackingFiles& files, CheckResult& result) : files_(files), result_(result) {}

  // --- the load pass ---
  void linksLoaded(int32_t linkCount) override {
    if (nearLimit(linkCount, kLinkTableCapacity.limit)) {
      // Findings about a total, not about one record, point at row 2, the header.
      add(CheckKind::nearCapacity, {2},
          {trLater("%1$s links of at most %2$s (nlk)"),
           {std::to_string(linkCount), std::to_string(kLinkTableCapacity.limit)}},
          {}, capacityFields("nlk", linkCount, kLinkTableCapacity.limit));
    }
  }

  // --- the walk ---
  void walkBegins(const RunContext& run, Datum) override {
    run_ = &run;
    // Taken before the walk adds routes that the ledger lacks. lineBegins recognises those by an
    // entry number above this count.
    loadedRoutes_ = run.routes.count();
    checkLinks(run);
  }

  // Expects the station's row to be the last one read. A station can give two findings here, one
  // for a missing ledger entry and one for its position.
  void station(const StationNode& node) override {
    int64_t row = files_.rowsRead();
    // Counted for all stations, whatever is found, so that the ordinal matches the station's place
    // in the walk.
    int32_t ordinal = stationOrdinal_++;
    FeatureAnchor anchor{FeatureAnchor::Kind::station, ordinal};
    LonLat at = lonLatOf({node.node.nodeLon, node.node.nodeLat});
    std::string code = codeText(node.node.stationCode);
    if (!node.inLedger) {
      // One finding per station code: the 0 is a placeholder until add() returns the index, and
      // later stations with the code only append their row. An index is stored because a pointer
      // into `findings` would dangle when the vector grows.
      auto [entry, added] = unnamedStations_.try_emplace(node.node.stationCode, 0);
      if (added) {
        entry->second = add(CheckKind::unnamedStation, {row},
                            {trLater("station %1$s (%2$s) is not in the station ledger"),
                             {code, std::string(node.label)}},
                            anchor, stationFields(node.node.stationCode, node.label, at));
      } else {
        result_.findings[entry->second].rows.push_back(row);
      }
    }
    if (!isPlausiblePosition(at)) {
      add(CheckKind::outlyingPosition, {row},
          {outlyingStation(at), {code, std::string(node.label), positionText(at)}}, anchor,
          stationFields(node.node.stationCode, node.label, at));
    } else {
      // Only plausible positions go on to the distance check in linesEnd, so an outlying station
      // isn't reported a second time as far from the lines.
      stations_.push_back({at, row, node.node.stationCode, std::string(node.label), ordinal});
    }
  }

  void stationsEnd(const StationCounts& counts) override {
    if (nearLimit(counts.stationCount, kStationLedgerCapacity.limit)) {
      add(CheckKind::nearCapacity, {2},
          {trLater("%1$s stations (ledger and unnamed) of at most %2$s (nst)"),
           {std::to_string(counts.stationCount), std::to_string(kStationLedgerCapacity.limit)}},
          {}, capacityFields("nst", counts.stationCount, kStationLedgerCapacity.limit));
    }
  }

  // Only holds the name back, since the row and the anchor to report come with the next line.
  // There is room for one name, so a line has to begin before another file is created.
  void trackFileCreated(const TrackFile& file) override {
    pendingFile_ = std::string(file.name);
    pendingRoute_ = run_->routes.entry(file.routes.fileRoute).code;
  }

  void lineBegins(const LineHeader& line, const RouteChoice& routes) override {
    // By now the line's reference rows have been read, so the row of its own record lies that many
    // rows back. With 12 references in 3 rows and 103 rows read, it is row 100.
    lineRow_ = files_.rowsRead() - itemRows(line.refCount);
    lineRouteCode_ = line.routeCode;
    FeatureAnchor anchor{FeatureAnchor::Kind::line, lineOrdinal_++};
    lineAnchor_ = anchor;
    // Has to run before the route check below: it records the file's name, which trackFileOf then
    // looks up for the message.
    if (pendingFile_) {
      checkTrackFileName(*pendingFile_, pendingRoute_, anchor);
      pendingFile_.reset();
    }
    if (routes.lineRoute > loadedRoutes_) {
      auto [entry, added] = unnamedRoutes_.try_emplace(line.routeCode, 0);
      if (added) {
        entry->second =
            add(CheckKind::unnamedRoute, {lineRow_},
                {trLater("route %1$s of a line is not in the route ledger: track file %2$s"),
                 {codeText(line.routeCode), trackFileOf(routes.fileRoute)}},
                anchor, {{"route", line.routeCode}, {"track_file", trackFileOf(routes.fileRoute)}});
      } else {
        result_.findings[entry->second].rows.push_back(lineRow_);
      }
    }
    if (nearLimit(line.refCount, kReferencesOfOneLineCapacity.limit)) {
      add(CheckKind::nearCapacity, {lineRow_},
          {trLater("a line of route %1$s with %2$s link references of at most %3$s (npe)"),
           {codeText(line.routeCode), std::to_string(line.refCount),
            std::to_string(kReferencesOfOneLineCapacity.limit)}},
          anchor,
          withRoute(capacityFields("npe", line.refCount, kReferencesOfOneLineCapacity.limit),
                    line.routeCode));
    }
  }

  void lineReferences(std::span<const LinkReference> references) override {
    // Copied because the segments arrive in later calls, which count through the references from
    // 0.
    references_.assign(references.begin(), references.end());
    referenceIndex_ = 0;
  }

  // Pairs the segment with its reference by counting calls, so it has to be called once per
  // reference, in order and for unmatched ones too. A skipped call would shift the numbers and
  // rows of the rest of the line.
  void segment(const RouteChoice&, int32_t, std::span<const Point> points, bool matched) override {
    size_t index = referenceIndex_++;
    // References stand five to a row below the line's own row: index 4 is still in lineRow_ + 1,
    // index 5 in lineRow_ + 2.
    int64_t row = lineRow_ + 1 + static_cast<int64_t>(index / 5);
    LinkReference ref = index < references_.size() ? references_[index] : LinkReference{};
    // The order is that of the placeholders %1$s to %4$s in the messages below; the short segment
    // adds its count as %5$s.
    std::vector<std::string> where = {std::to_string(index + 1), codeText(ref.refKeyA),
                                      codeText(ref.refKeyB), codeText(lineRouteCode_)};
    std::vector<FindingField> fields = {{"route", lineRouteCode_},
                                        {"reference", static_cast<int64_t>(index + 1)},
                                        {"keys", std::array<int64_t, 2>{ref.refKeyA, ref.refKeyB}}};
    if (!matched) {
      add(CheckKind::unmatchedReference, {row, lineRow_},
          {trLater("reference %1$s (keys %2$s %3$s) of a line of route %4$s matches no link: no "
                   "segment"),
           where},
          lineAnchor_, std::move(fields));
      return;
    }
    // Comes before the check for short segments, so a segment of one point still counts as a line
    // near its stations.
    proximity_.addLine(points);
    if (distinctPoints(points, 2) < 2) {
      size_t distinct = distinctPoints(points, 2);
      where.push_back(std::to_string(distinct));
      add(CheckKind::shortSegment, {row, lineRow_},
          {distinct == 1 ? trLater("reference %1$s (keys %2$s %3$s) of a line of route %4$s: a "
                                   "segment of %5$s distinct point")
                         : trLater("reference %1$s (keys %2$s %3$s) of a line of route %4$s: a "
                                   "segment of %5$s distinct points"),
           where},
          lineAnchor_,
          with(std::move(fields),
               {"distinct_points", static_cast<int64_t>(distinctPoints(points, 2))}));
    }
  }

  void linesEnd(const LineCounts&) override {
    // Has to wait for the last segment, because a station may lie beside a line that comes late in
    // the file. When no line was recorded, all the stations held here are reported.
    for (const StationAt& station : stations_) {
      if (proximity_.near(station.at, kFarFromLinesKilometres)) continue;
      add(CheckKind::stationFarFromLines, {station.row},
          {trLater("station %1$s (%2$s) at %3$s is more than 1 km from every line"),
           {codeText(station.code), station.label, positionText(station.at)}},
          {FeatureAnchor::Kind::station, station.ordinal},
          stationFields(station.code, station.label, station.at));
    }
    if (nearLimit(run_->routes.count(), kRouteLedgerCapacity.limit)) {
      add(CheckKind::nearCapacity, {2},
          {trLater("%1$s routes (ledger and unnamed) of at most %2$s (nrt)"),
           {std::to_string(run_->routes.count()), std::to_string(kRouteLedgerCapacity.limit)}},
          {}, capacityFields("nrt", run_->routes.count(), kRouteLedgerCapacity.limit));
    }
  }

 private:
  struct StationAt {
    LonLat at;
    int64_t row;
    int64_t code;
    std::string label;
    int32_t ordinal;
  };

  struct NameSeen {
    std::string name;
    int64_t row;
    int64_t routeCode;
  };

  // A finding's text: its message (English, marked for the catalog) and the values it names.
  struct Said {
    const char* message;
    std::vector<std::string> values;
  };

  // Appends a finding and returns its index, which stays valid as long as findings are only added
  // at the end. The message and its values are kept beside the English text so that the finding
  // can be put into another language later.
  size_t add(CheckKind kind, std::vector<int64_t> rows, Said said, FeatureAnchor anchor,
             std::vector<FindingField> fields) {
    // Formatted before the values are moved into the finding below.
    std::string text = formatText(said.message, said.values);
    result_.findings.push_back({kind, std::move(rows), std::move(text), anchor, true,
                                std::move(fields), said.message, std::move(said.values)});
    return result_.findings.size() - 1;
  }

  // Takes the list by value, so a caller may pass a copy to keep its own list or move one in to
  // extend it.
  static std::vector<FindingField> with(std::vector<FindingField> fields, FindingField more) {
    fields.push_back(std::move(more));
    return fields;
  }

  static std::vector<std::string> with(std::vector<std::string> values,
                                       std::initializer_list<std::string> more) {
    values.insert(values.end(), more);
    return values;
  }

  static std::vector<FindingField> withRoute(std::vector<FindingField> fields, int64_t code) {
    return with(std::move(fields), {"route", code});
  }

  static std::vector<FindingField> stationFields(int64_t code, std::string_view label, LonLat at) {
    return {{"station", code}, {"name", std::string(label)}, {"position", at}};
  }

  static std::vector<FindingField> capacityFields(std::string_view capacity, int64_t count,
                                                  int64_t limit) {
    return {{"capacity", std::string(capacity)}, {"count", count}, {"limit", limit}};
  }

  static std::vector<FindingField> linkFields(int32_t link, const LinkTable::Link& record) {
    return {{"link", int64_t{link}}, {"keys", std::array<int64_t, 2>{record.keyA, record.keyB}}};
  }

  // Why a position is outlying, one message each way a station or a link's point can be.
  enum class Outlying { blank, offTheGlobe, outsideJapan };

  // Meant for positions that already failed isPlausiblePosition: whatever is neither blank nor off
  // the globe is taken to be outside Japan. Blank is tested first because 0/0 is a real place on
  // the globe.
  static Outlying outlyingOf(LonLat at) {
    if (isAtNullIsland(at)) return Outlying::blank;
    if (!isOnTheGlobe(at)) return Outlying::offTheGlobe;
    return Outlying::outsideJapan;
  }

  static const char* outlyingStation(LonLat at) {
    switch (outlyingOf(at)) {
      case Outlying::blank:
        return trLater("station %1$s (%2$s) at %3$s: 0/0, a blank position");
      case Outlying::offTheGlobe:
        return trLater(
            "station %1$s (%2$s) at %3$s: beyond the poles, no position at all (the "
            "export writes its feature without it)");
      case Outlying::outsideJapan:
        break;
    }
    return trLater("station %1$s (%2$s) at %3$s: outside Japan's area");
  }

  // Gives whole sentences for one and for many points, so that a translation need not be pieced
  // together. Only the "many" forms use the count, %6$s.
  static const char* outlyingLinkPoint(LonLat at, bool many) {
    switch (outlyingOf(at)) {
      case Outlying::blank:
        return many ? trLater(
                          "link %1$s (keys %2$s %3$s): point %4$s at %5$s: 0/0, a blank "
                          "position (%6$s such points)")
                    : trLater(
                          "link %1$s (keys %2$s %3$s): point %4$s at %5$s: 0/0, a blank "
                          "position");
      case Outlying::offTheGlobe:
        return many ? trLater(
                          "link %1$s (keys %2$s %3$s): point %4$s at %5$s: beyond the poles, "
                          "no position at all (the export writes its feature without it) (%6$s "
                          "such points)")
                    : trLater(
                          "link %1$s (keys %2$s %3$s): point %4$s at %5$s: beyond the poles, "
                          "no position at all (the export writes its feature without it)");
      case Outlying::outsideJapan:
        break;
    }
    return many ? trLater(
                      "link %1$s (keys %2$s %3$s): point %4$s at %5$s: outside Japan's area "
                      "(%6$s such points)")
                : trLater("link %1$s (keys %2$s %3$s): point %4$s at %5$s: outside Japan's area");
  }

  // The first name recorded for the route's code, or an empty string when none has been.
  std::string trackFileOf(int32_t fileRoute) const {
    auto found = fileNames_.find(run_->routes.entry(fileRoute).code);
    return found == fileNames_.end() ? std::string() : found->second;
  }

  // Works out the rows from the record sizes, since the links are already loaded and the count of
  // rows read no longer points at them.
  void checkLinks(const RunContext& run) {
    // The links follow the node rows: with 100 of those, rows 3 to 102, the first link is in row
    // 103. A negative count is taken as 0.
    int64_t row = kNodeSectionFirstRow + std::max(run.header.nodeRows, 0);
    for (int32_t i = 1; i <= run.links.linkCount(); ++i) {
      const LinkTable::Link& link = run.links.link(i);
      std::span<const Point> points = run.links.points(i);
      // Link numbers start at 1, anchors at 0.
      FeatureAnchor anchor{FeatureAnchor::Kind::link, i - 1};
      std::vector<std::string> keys = {std::to_string(i), codeText(link.keyA), codeText(link.keyB)};
      size_t distinct = distinctPoints(points, 2);
      if (distinct < 2) {
        add(CheckKind::shortLink, {row},
            {link.pointCount == 1 ? trLater("link %1$s (keys %2$s %3$s) has %4$s point, %5$s "
                                            "distinct")
                                  : trLater("link %1$s (keys %2$s %3$s) has %4$s points, %5$s "
                                            "distinct"),
             with(keys, {std::to_string(link.pointCount), std::to_string(distinct)})},
            anchor,
            with(with(linkFields(i, link), {"points", int64_t{link.pointCount}}),
                 {"distinct_points", static_cast<int64_t>(distinct)}));
      }
      if (nearLimit(link.pointCount, kPointsOfOneLinkCapacity.limit)) {
        add(CheckKind::nearCapacity, {row},
            {trLater("link %1$s (keys %2$s %3$s) has %4$s points of at most %5$s (npk)"),
             with(keys, {std::to_string(link.pointCount),
                         std::to_string(kPointsOfOneLinkCapacity.limit)})},
            anchor, [&] {
              // Merges the two field lists: capacity, count and limit first, then the link's
              // number and keys.
              std::vector<FindingField> fields =
                  capacityFields("npk", link.pointCount, kPointsOfOneLinkCapacity.limit);
              for (FindingField& field : linkFields(i, link)) fields.push_back(std::move(field));
              return fields;
            }());
      }
      checkLinkPoints(points, row, keys, anchor, linkFields(i, link));
      // One row for the link's own record and then its points: 12 points take 3 rows, so the next
      // link is 4 rows on. This must be reached for every link, or the rows of all later ones
      // would be wrong.
      row += 1 + itemRows(link.pointCount);
    }
  }

  // One finding a link: its first outlying point, and how many it has.
  void checkLinkPoints(std::span<const Point> points, int64_t row, std::vector<std::string> keys,
                       FeatureAnchor anchor, std::vector<FindingField> fields) {
    size_t outlying = 0;
    size_t first = 0;
    for (size_t k = 0; k < points.size(); ++k) {
      if (isPlausiblePosition(lonLatOf(points[k]))) continue;
      // The count goes up at every outlying point, but the index is stored only at the first.
      if (outlying++ == 0) first = k;
    }
    if (outlying == 0) return;
    LonLat at = lonLatOf(points[first]);
    const char* message = outlyingLinkPoint(at, outlying > 1);
    Said said{message, with(std::move(keys), {std::to_string(first + 1), positionText(at),
                                              std::to_string(outlying)})};
    fields.push_back({"point", static_cast<int64_t>(first + 1)});
    fields.push_back({"position", at});
    fields.push_back({"outlying_points", static_cast<int64_t>(outlying)});
    // The point's own row comes first, then the link's. Index 7, the 8th point, is in the second
    // row of points, row + 2.
    add(CheckKind::outlyingPosition, {row + 1 + static_cast<int64_t>(first / 5), row},
        std::move(said), anchor, std::move(fields));
  }

  // Compares the name with earlier ones in three ways, from strict to loose: same bytes, same
  // UTF-8 form, same after case folding. It stops at the first match, so a name gives one finding
  // at most. lineRow_ must already be that of the line the file was created for.
  void checkTrackFileName(const std::string& name, int64_t routeCode, FeatureAnchor anchor) {
    // emplace keeps the first name when a route code comes again.
    fileNames_.emplace(routeCode, name);
    // The map keeps the first use of a name, so a third file of that name is reported against the
    // first and not the second.
    auto [exact, added] = namesSeen_.try_emplace(name, NameSeen{name, lineRow_, routeCode});
    if (!added) {
      add(CheckKind::trackFileTwice, {lineRow_, exact->second.row},
          {trLater("track file %1$s of route %2$s is the file of route %3$s too: railconv stops "
                   "here with failure 10"),
           {name, codeText(routeCode), codeText(exact->second.routeCode)}},
          anchor, trackFileFields(name, routeCode, exact->second));
      return;
    }
    // Where file names are UTF-8, a character without a UTF-8 form becomes "_": two names
    // that differ only there are one file.
    auto [utf8, firstOfUtf8] =
        utf8Seen_.try_emplace(fileNameText_.utf8Of(name), NameSeen{name, lineRow_, routeCode});
    if (!firstOfUtf8) {
      add(CheckKind::trackFileTwice, {lineRow_, utf8->second.row},
          {trLater("track file %1$s of route %2$s and %3$s of route %4$s are one file where file "
                   "names are UTF-8: railconv stops here with failure 10 there"),
           {name, codeText(routeCode), utf8->second.name, codeText(utf8->second.routeCode)}},
          anchor, trackFileFields(name, routeCode, utf8->second));
      return;
    }
    // The key is the folded name, but the entry keeps the name as written for the message: "Line1"
    // and "LINE1" meet under "LINE1".
    auto [folded, firstOfCase] =
        foldedSeen_.try_emplace(caseFolded(name), NameSeen{name, lineRow_, routeCode});
    if (!firstOfCase) {
      add(CheckKind::trackFileCase, {lineRow_, folded->second.row},
          {trLater("track file %1$s of route %2$s and %3$s of route %4$s differ only in letter "
                   "case: one file on Windows (failure 10 there)"),
           {name, codeText(routeCode), folded->second.name, codeText(folded->second.routeCode)}},
          anchor, trackFileFields(name, routeCode, folded->second));
    }
  }

  static std::vector<FindingField> trackFileFields(const std::string& name, int64_t routeCode,
                                                   const NameSeen& earlier) {
    return {{"track_file", name},
            {"route", routeCode},
            {"other_track_file", earlier.name},
            {"other_route", earlier.routeCode}};
  }

  const RowTrackingFiles& files_;
  CheckResult& result_;
  const RunContext* run_ = nullptr;
  int32_t loadedRoutes_ = 0;
  int32_t stationOrdinal_ = 0;
  int32_t lineOrdinal_ = 0;
  int64_t lineRow_ = 0;
  int64_t lineRouteCode_ = 0;
  FeatureAnchor lineAnchor_;
  std::vector<LinkReference> references_;
  size_t referenceIndex_ = 0;
  // Set from the creation of a track file until its first line begins.
  std::optional<std::string> pendingFile_;
  int64_t pendingRoute_ = 0;
  std::map<int64_t, size_t> unnamedStations_;  // code: its finding
  std::map<int64_t, size_t> unnamedRoutes_;
  std::map<int64_t, std::string> fileNames_;  // file route code: its track file's name
  std::map<std::string, NameSeen> namesSeen_;
  std::map<std::string, NameSeen> utf8Seen_;
  Utf8Text fileNameText_{TextRule::fileName};
  std::map<std::string, NameSeen> foldedSeen_;
  std::vector<StationAt> stations_;
  LineProximity proximity_;
};

}  // namespace

// The pointers lead into `findings`, in its order, and are valid only until that list changes or
// the result goes away.
std::vector<const Finding*> CheckResult::of(CheckKind kind) const {
  std::vector<const Finding*> found;
  for (const Finding& finding : findings) {
    if (finding.kind == kind) found.push_back(&finding);
  }
  return found;
}

CheckResult checkRailwayData(FileSystem& files, const std::string& railwayDataFile, Datum datum) {
  CheckResult result;
  // The run reads through this wrapper, which is how the check learns the number of the current
  // row.
  RowTrackingFiles tracked(files);
  result.railwayDataFile = tracked.pathForMessages(railwayDataFile);
  RunContext run(tracked);
  run.inputFileName = railwayDataFile;
  DataCheck check(tracked, result);
  WalkSink* sinks[] = {&check};
  // `result` lives outside the call, so the findings made before a stop remain. A stop before
  // linesEnd leaves out the checks made there, such as that of stations far from the lines.
  const RunOutcome outcome = runToOutcome([&] {
    runLoadPass(run, check);
    // The check lists every track file name built twice instead of stopping at the first.
    walkNetwork(run, datum, sinks, WalkRules{.stopAtRepeatedTrackFile = false});
  });
  if (outcome.failure) {
    result.stopStatus = outcome.exitStatus;
    const RunFailure& failure = *outcome.failure;
    std::vector<int64_t> rows;
    // By default the failure's own line is the whole text. Only an end of file gets a message with
    // a second value, the last row read.
    const char* message = "%s";
    std::vector<std::string> values = {failure.line()};
    if (failure.number() == kEndOfFile) {
      message = trLater("%1$s (the file ends after row %2$s)");
      values.push_back(std::to_string(tracked.rowsRead()));
    }
    // When nothing was read there is no row to point at, so the list stays empty.
    if (tracked.rowsRead() > 0) rows.push_back(tracked.rowsRead());
    std::string text = formatText(message, values);
    result.findings.push_back({CheckKind::stop,
                               rows,
                               std::move(text),
                               {},
                               false,
                               {{"failure", int64_t{failure.number()}}},
                               message,
                               std::move(values)});
  } else if (outcome.capacityLimit) {
    // A capacity limit carries no failure number, so this finding has the limit's text and value
    // as its fields instead.
    result.stopStatus = outcome.exitStatus;
    const CapacityLimit& limit = *outcome.capacityLimit;
    const char* message = trLater("railconv stops at a capacity limit: %1$s %2$s");
    std::vector<std::string> values = {std::string(limit.text), std::to_string(limit.value)};
    std::string text = formatText(message, values);
    result.findings.push_back(
        {CheckKind::stop,
         {tracked.rowsRead()},
         std::move(text),
         {},
         true,
         {{"capacity_limit", std::string(limit.text)}, {"count", int64_t{limit.value}}},
         message,
         std::move(values)});
  }
  return result;
}

}  // namespace railconv
