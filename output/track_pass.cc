/*
 * Continues reading the railway data file where the station pass left it, skips the links and
 * turns each line with a nonzero flag into track segments. A line's code is resolved to two ledger
 * routes: one names the segments, the other selects the file. TrackWriter holds the single open
 * file and the per-route state that decides between creating and appending. Routes missing from
 * the ledger are appended on the way, so the ledger and the header's route count can grow during
 * the pass.
 */
#include "output/track_pass.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "input/capacities.h"
#include "textio/number_format.h"
#include "textio/shift_jis.h"

namespace railconv {
namespace {

constexpr std::string_view kUnnamedRouteMarker = "\x96\xB3\x96\xBC\x98\x48\x90\xFC";  // 無名路線
constexpr std::string_view kUnnamedRoutesText = "\x96\xB3\x96\xBC\x98\x48\x90\xFC:";  // 無名路線:
constexpr int32_t kUnnamedRouteKind = 5;

// Per route index: whether its file exists from this run, and its segments so far.
struct RouteOutput {
  bool trackFileCreated = false;
  int32_t segmentCount = 0;
};

bool holdsUnnamedMarker(const Name60& name) {
  return view(name).find(kUnnamedRouteMarker) != std::string_view::npos;
}

// The digits above the lowest six form the prefix: 7000000 gives "07" and 12000000 gives "12".
// Outside 0 to 9 the minimum is one digit, which leaves a column for the sign of a value such as
// -5.
std::string codePrefix(int64_t code) {
  int64_t quotient = code / 1000000;
  std::string prefix;
  appendZeroPaddedInt(prefix, quotient, 2, quotient >= 0 && quotient <= 9 ? 2 : 1);
  return prefix;
}

// The first 30 bytes of a name for the console, a blank standing in for a two-byte
// character that the field would cut in half.
void writeConsoleNameField(RecordWriter& console, const Name60& name) {
  // The prefix has 30 bytes, or 29 when byte 30 would be the first half of a character; one blank
  // then keeps the field at 30 columns.
  size_t whole = wholeCharacterPrefix(view(name), 30);
  console.writeLiteral(view(name).substr(0, whole));
  if (whole < 30) console.writeLiteral(std::string_view("  ", 30 - whole));
}

void writeTrackHeader(RecordWriter& file, bool datumIsWgs84) {
  file.writeLiteral("H  SOFTWARE NAME & VERSION").endRecord();
  file.writeLiteral("I  PCX5 2.09").endRecord().finish();
  file.writeLiteral("H  COORDINATE SYSTEM").endRecord();
  file.writeLiteral("U  LAT LON DEG").endRecord().finish();
  if (datumIsWgs84) return;
  file.writeLiteral("H  R DATUM                IDX ").noAdvance().finish();
  file.writeLiteral("DA            DF            DX").noAdvance().finish();
  file.writeLiteral("            DY            DZ").finish();
  file.writeLiteral("M  G Tokyo                116 ").noAdvance().finish();
  file.writeLiteral("+7.398450e+02 +1.003748e-05 ").noAdvance().finish();
  file.writeLiteral("-1.464140e+02 +5.073370e+02 +6.805070e+02").finish();
}

void writeSegment(RecordWriter& file, const Name60& lineRouteName, int32_t segmentNumber,
                  std::span<const Point> points) {
  file.endRecord();
  file.writeLiteral("H  ")
      .writeLiteral(textBeforeFirstBlank(lineRouteName))
      .writeLiteral("(")
      .writeZeroPaddedInt(segmentNumber, 4, 4)
      .writeLiteral(")")
      .endRecord();
  file.endRecord();
  file.writeLiteral("H  LATITUDE    LONGITUDE").finish();
  // A latitude of 1284000 becomes 35.6666667. No points means that the segment consists of its
  // headings.
  for (const Point& point : points) {
    double latitude = point.lat / 36000.0;
    // The longitude carries single-precision rounding, as the track format has always had it.
    double longitude = static_cast<float>(point.lon / 36000.0);
    // "T  N", F10.7, " E", F11.7, put together in place: this is the bulk of every track file.
    char row[27];
    std::copy_n("T  N", 4, row);
    char* p = formatFixed(row + 4, latitude, 10, 7);
    *p++ = ' ';
    *p++ = 'E';
    // In single precision, longitudes from 128 to 256 degrees are about 0.000015 degrees apart, so
    // the last printed decimals reflect that rounding.
    formatFixed(p, longitude, 11, 7);
    file.writeLiteral(std::string_view(row, sizeof row)).finish();
  }
}

// Keeps the output state across lines: which file is open, which files this run has created and
// how far each file's segment numbers have come. The caller must call closeOpenFile after the last
// line and before a stop.
class TrackWriter {
 public:
  explicit TrackWriter(RunContext& run) : run_(run) {}

  void writeLine(const LineHeader& line, const std::vector<LinkReference>& refs) {
    // The order matters: resolving may append a route, and opening may then enlarge outputs_, so
    // the reference into outputs_ is taken after both.
    RouteChoice routes = resolveRoutes(line.routeCode);
    RecordWriter& file = openTrackFile(routes);
    RouteOutput& output = outputs_[static_cast<size_t>(routes.fileRoute)];
    const Name60& lineName = run_.routes.entry(routes.lineRoute).name;
    for (const LinkReference& ref : refs) {
      std::optional<int32_t> link = run_.links.findFirst(ref.refKeyA, ref.refKeyB);
      // Numbers run on through the whole file, also across lines of different routes that share
      // it: three references and then two give 1 to 3 and 4 to 5. A reference whose link is not
      // found still uses up a number and gets headings without points.
      ++output.segmentCount;
      writeSegment(file, lineName, output.segmentCount,
                   link ? run_.links.points(*link) : std::span<const Point>{});
    }
  }

  // Closes the open track file; a refused write is failure 38.
  void closeOpenFile() {
    if (openFile_) {
      closeText(*openFile_);
      openFile_.reset();
    }
  }

  int32_t unnamedRouteCount() const { return unnamedRouteCount_; }

 private:
  struct RouteChoice {
    int32_t lineRoute;  // the route the line's code names
    int32_t fileRoute;  // the route whose file receives the line (the base of a branch)
  };

  // Example: code 11203 has remainder 3, so its base is 11200. If the ledger holds 11200, the line
  // goes to that route's file under its own route name; otherwise it keeps its own file. A code
  // ending in 00 is its own base.
  RouteChoice resolveRoutes(int64_t routeCode) {
    std::optional<int32_t> found = run_.routes.findFirst(routeCode);
    if (!found) {
      // A route appended here gets its own file; no base is looked up for this line.
      int32_t added = addUnnamedRoute(routeCode);
      return {added, added};
    }
    RouteChoice choice{*found, *found};
    if (routeCode % 100 > 0) {
      if (std::optional<int32_t> base = run_.routes.findFirst(routeCode / 100 * 100)) {
        choice.fileRoute = *base;
      }
    }
    return choice;
  }

  int32_t addUnnamedRoute(int64_t code) {
    if (run_.routes.count() >= NNRT) {
      // The open track file is closed before the run stops, as stopAtCapacity is reached with rows
      // already written.
      closeOpenFile();
      stopAtCapacity(run_, "nrt over NNRT", run_.routes.count() + 1);
    }
    ++unnamedRouteCount_;
    int32_t index = run_.routes.add({code, kUnnamedRouteKind, unnamedRouteName(code)});
    // Keeps the header count equal to the ledger, which has just grown.
    run_.header.routeCount = run_.routes.count();
    return index;
  }

  // Consecutive lines of one file route keep its file open; only one file is open at a time.
  RecordWriter& openTrackFile(const RouteChoice& routes) {
    // Slots are addressed by ledger index, which starts at 1, hence the extra element. The ledger
    // may have grown since the last resize, and resizing after taking the reference below would
    // leave it dangling.
    if (outputs_.size() <= static_cast<size_t>(routes.fileRoute)) {
      outputs_.resize(static_cast<size_t>(run_.routes.count()) + 1);
    }
    RouteOutput& output = outputs_[static_cast<size_t>(routes.fileRoute)];
    // openRoute_ keeps its old value after a close, so it counts only while openFile_ is set.
    if (openFile_ && openRoute_ == routes.fileRoute) return *openFile_;
    closeOpenFile();
    const RouteEntry& fileRoute = run_.routes.entry(routes.fileRoute);
    std::string name = trackFileName(fileRoute);
    // A route can come back after another file was open. Its file is then extended, without a
    // second header or console row.
    if (output.trackFileCreated) {
      openFile_.emplace(openText(run_.files, kPointFileUnit, name, OpenMode::appendMode));
    } else {
      openFile_.emplace(openText(run_.files, kPointFileUnit, name, OpenMode::newMode));
      writeNewTrackFileRow(routes);
      output.trackFileCreated = true;
      writeTrackHeader(*openFile_, run_.datumIsWgs84);
    }
    openRoute_ = routes.fileRoute;
    return *openFile_;
  }

  void writeNewTrackFileRow(const RouteChoice& routes) {
    run_.console.writeIntField(routes.fileRoute, 5)
        .skipColumns(1)
        .writeIntField(routes.lineRoute, 5)
        .skipColumns(1);
    writeConsoleNameField(run_.console, run_.routes.entry(routes.fileRoute).name);
    writeConsoleNameField(run_.console, run_.routes.entry(routes.lineRoute).name);
    run_.console.finish();
  }

  RunContext& run_;
  std::vector<RouteOutput> outputs_;
  std::optional<RecordWriter> openFile_;
  int32_t openRoute_ = 0;
  int32_t unnamedRouteCount_ = 0;
};

}  // namespace

std::string trackFileName(const RouteEntry& route) {
  std::string name;
  // The marker is looked for anywhere in the name, so a ledger route whose own name contains it
  // goes without the digits as well.
  if (!holdsUnnamedMarker(route.name)) name = codePrefix(route.code);
  // Replacing single bytes cannot damage a two-byte character, because second bytes in Shift-JIS
  // start at 0x40, above both "/" and NUL.
  for (char c : textBeforeFirstBlank(route.name)) name += (c == '/' || c == '\0') ? '_' : c;
  name += ".trk";
  return name;
}

Name60 unnamedRouteName(int64_t code) {
  Name60 name;
  writeInternal(name, [code](RecordWriter& text) {
    text.writeZeroPaddedInt(code, 8, 8).writeLiteral(kUnnamedRouteMarker);
  });
  return name;
}

void runTrackPass(RunContext& run) {
  // The reader must already be open and stand just after the node section; there is no check for
  // an empty optional.
  RecordReader& reader = *run.railwayData;
  skipRows(reader, run.header.linkRows);
  TrackWriter tracks(run);
  SectionExtent section(run.header.lineRows);
  std::vector<LinkReference> refs;
  refs.reserve(NNPE);
  int32_t lineRecordCount = 0;
  for (int32_t i = 1; i <= section.maxRecords(); ++i) {
    LineHeader line = readLineHeader(reader);
    ++lineRecordCount;
    // Tested before the references are read, so refs stays within the capacity reserved for it.
    if (line.refCount > NNPE) {
      tracks.closeOpenFile();
      stopAtCapacity(run, "npe over NNPE", line.refCount);
    }
    // The references are read even when the flag is 0, because the next line header follows them.
    readLineReferences(reader, line.refCount, refs);
    if (line.lineFlag != 0) tracks.writeLine(line, refs);
    // The extent is told of skipped lines too, since they occupy rows of the section.
    section.addRecord(line.refCount);
    if (section.isComplete()) break;
  }
  // The last track file is closed before the totals are printed.
  tracks.closeOpenFile();
  run.console.writeLiteral("LINE DATA:").writeIntField(lineRecordCount, 5).finish();
  run.console.writeLiteral(kUnnamedRoutesText)
      .writeIntField(tracks.unnamedRouteCount(), 5)
      .finish();
  closeText(reader);
  run.railwayData.reset();
}

}  // namespace railconv
