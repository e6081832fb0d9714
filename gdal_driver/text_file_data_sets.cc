#include "gdal_driver/text_file_data_sets.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gdal_driver/row_layer.h"
#include "gdal_driver/station_pot_text.h"
#include "gdal_driver/track_file_text.h"
#include "gdal_driver/vsi_lines.h"
#include "textio/field_text.h"

namespace railconv {
namespace {

// How far apart the marks of a reading are, in rows: a read by FID starts at most this many
// rows before the one it wants.
constexpr int64_t kRowsBetweenMarks = 4096;

// A place in a text file with the state of its reading there, and the row it reads next.
template <class Parser>
struct RowMark {
  VsiLines::Place place;
  Parser parser;
  int64_t row = 0;
};

// What the first reading of a whole file found: its rows' count and extent, the reading's
// state at its end (the datum line), and the marks to come back to.
template <class Parser>
struct FileScan {
  Parser parser;
  int64_t rows = 0;
  std::optional<OGREnvelope> extent;
  std::vector<RowMark<Parser>> marks;
};

// Reads the file once: every row is handed to `onRow` with the reading's state and the place
// after its line, every line that cannot be read is a warning with its number; false when the
// file cannot be read.
template <class Parser, class OnRow>
bool scanFile(const std::string& path, FileScan<Parser>& scan, OnRow onRow) {
  VsiLines lines(path);
  if (!lines.isOpen()) return false;
  scan.marks.push_back({lines.place(), scan.parser, 0});
  while (std::optional<TextLine> line = lines.next()) {
    auto row = scan.parser.read(*line);
    if (const std::optional<SkippedLine>& skipped = scan.parser.lastSkipped()) {
      CPLError(CE_Warning, CPLE_AppDefined, "%s: line %lld: %s, skipped", path.c_str(),
               static_cast<long long>(skipped->number), skipped->reason.c_str());
    }
    if (!row) continue;
    extendEnvelope(scan.extent, row->lon, row->lat);
    onRow(*row, scan.parser, lines.place());
    if (++scan.rows % kRowsBetweenMarks == 0) {
      scan.marks.push_back({lines.place(), scan.parser, scan.rows});
    }
  }
  return !lines.failed();
}

// The rows of a text file found again by their number, in bounded memory: read on from the
// row last read, or from the last mark before the row asked for.
template <class Parser>
class RowReading {
 public:
  using Row = typename decltype(std::declval<Parser&>().read(TextLine{}))::value_type;

  RowReading(std::string path, std::vector<RowMark<Parser>> marks)
      : path_(std::move(path)), marks_(std::move(marks)) {}

  // Row `row` (from 0) and the reading's state after it; nothing when the file no longer
  // holds it (it changed since it was opened).
  const Row* rowAt(int64_t row) {
    if (lines_ && row == currentRow_) return &current_;  // the same row again (a read by FID)
    if (!lines_ || row < next_ || row >= nextMarkAfter(next_)) {
      if (!startAtMarkBefore(row)) return nullptr;
    }
    while (next_ <= row) {
      std::optional<TextLine> line = lines_->next();
      if (!line) return nullptr;
      if (std::optional<Row> read = parser_.read(*line)) {
        current_ = std::move(*read);
        currentRow_ = next_++;
      }
    }
    return &current_;
  }
  const Parser& parser() const { return parser_; }

 private:
  // The row of the first mark after `row`: reading on from `row` reaches it no slower.
  int64_t nextMarkAfter(int64_t row) const {
    size_t index = static_cast<size_t>(row / kRowsBetweenMarks) + 1;
    return index < marks_.size() ? marks_[index].row : INT64_MAX;
  }

  bool startAtMarkBefore(int64_t row) {
    size_t index = std::min(static_cast<size_t>(row / kRowsBetweenMarks), marks_.size() - 1);
    const RowMark<Parser>& mark = marks_[index];
    if (!lines_) lines_ = std::make_unique<VsiLines>(path_);
    if (!lines_->isOpen() || !lines_->seek(mark.place)) {
      lines_.reset();
      return false;
    }
    parser_ = mark.parser;
    next_ = mark.row;
    currentRow_ = -1;
    return true;
  }

  std::string path_;
  std::vector<RowMark<Parser>> marks_;
  std::unique_ptr<VsiLines> lines_;
  Parser parser_;
  int64_t next_ = 0;         // the row the reading gives next
  int64_t currentRow_ = -1;  // the row current_ holds, -1 for none
  Row current_{};
};

// A layer of a text file's rows, one feature a row, read as it is asked for.
template <class Parser>
class StreamedLayer final : public RowLayer {
 public:
  using Row = typename RowReading<Parser>::Row;
  // Sets the fields and the geometry of a row on its feature, with the reading's state.
  using FillRow = std::function<void(const Row&, const Parser&, OGRFeature&)>;

  StreamedLayer(const char* name, OGRwkbGeometryType geometry, const OGRSpatialReference* srs,
                const std::string& path, FileScan<Parser>& scan, FillRow fill)
      : RowLayer(name, geometry, srs),
        path_(path),
        rows_(scan.rows),
        extent_(scan.extent),
        reading_(path, std::move(scan.marks)),
        fill_(std::move(fill)) {}

  using RowLayer::addField;

 protected:
  int64_t rowCount() const override { return rows_; }
  void fillFeature(int64_t row, OGRFeature& feature) override {
    if (const Row* read = reading_.rowAt(row)) {
      fill_(*read, reading_.parser(), feature);
    } else if (!reported_) {
      reported_ = true;
      CPLError(CE_Failure, CPLE_FileIO, "%s: changed since it was opened; row %lld is not there",
               path_.c_str(), static_cast<long long>(row) + 1);
    }
  }
  std::optional<OGREnvelope> extentOfAllRows() override { return extent_; }

 private:
  std::string path_;
  int64_t rows_;
  std::optional<OGREnvelope> extent_;
  RowReading<Parser> reading_;
  FillRow fill_;
  bool reported_ = false;
};

// Where a segment of a track file starts, to read it again from there: the place after the
// line of its first point, the reading's state there, that point, and the segment's index
// among those with points (from 0).
struct SegmentMark {
  VsiLines::Place place;
  TrackFileParser parser;
  TrackPointRow firstPoint;
  int64_t segment = 0;
};

// The segments of a track file that hold points, as the scan of the whole file finds them: a
// mark at the first and then at a segment at least kRowsBetweenMarks segments or points after
// the last mark, so that a read by FID reads a bounded stretch of the file.
class SegmentScan {
 public:
  void addPoint(const TrackPointRow& row, const TrackFileParser& parser,
                const VsiLines::Place& after) {
    ++pointsSinceMark_;
    if (parser.segmentNumber() == lastNumber_) return;
    lastNumber_ = parser.segmentNumber();
    if (marks_.empty() || count_ - marks_.back().segment >= kRowsBetweenMarks ||
        pointsSinceMark_ >= kRowsBetweenMarks) {
      marks_.push_back({after, parser, row, count_});
      pointsSinceMark_ = 0;
    }
    ++count_;
  }
  int64_t count() const { return count_; }
  std::vector<SegmentMark> takeMarks() { return std::move(marks_); }

 private:
  std::vector<SegmentMark> marks_;
  int64_t count_ = 0;
  int64_t lastNumber_ = 0;
  int64_t pointsSinceMark_ = 0;
};

// One segment read from the file: its header's name (Shift-JIS bytes), its number in the file
// and its points.
struct SegmentRead {
  std::string name;
  int64_t number = 0;
  std::unique_ptr<OGRLineString> line;
};

// The segments of a track file found again by their index, in bounded memory: read on from the
// segment last read, or from the last mark before the one asked for.
class SegmentReading {
 public:
  SegmentReading(std::string path, std::vector<SegmentMark> marks)
      : path_(std::move(path)), marks_(std::move(marks)) {}

  // Segment `index`; false when the file no longer holds it (it changed since it was opened).
  bool read(int64_t index, SegmentRead& segment) {
    const SegmentMark* mark = markBefore(index);
    if (mark == nullptr) return false;
    // Reading on from the segment last read, unless the mark is nearer.
    if (!lines_ || index < next_ || !pending_ || mark->segment > next_) {
      if (!startAt(*mark)) return false;
    }
    while (next_ < index) {
      if (!readNext(nullptr)) return false;
    }
    return readNext(&segment);
  }

 private:
  const SegmentMark* markBefore(int64_t index) const {
    auto after = std::upper_bound(
        marks_.begin(), marks_.end(), index,
        [](int64_t wanted, const SegmentMark& mark) { return wanted < mark.segment; });
    return after == marks_.begin() ? nullptr : &*std::prev(after);
  }

  bool startAt(const SegmentMark& mark) {
    if (!lines_) lines_ = std::make_unique<VsiLines>(path_);
    if (!lines_->isOpen() || !lines_->seek(mark.place)) {
      lines_.reset();
      return false;
    }
    parser_ = mark.parser;
    pending_ = mark.firstPoint;
    next_ = mark.segment;
    return true;
  }

  // Reads the segment whose first point is pending, into `segment` when there is one; the
  // first point of the segment after it stays pending.
  bool readNext(SegmentRead* segment) {
    if (!pending_) return false;
    int64_t number = parser_.segmentNumber();
    if (segment != nullptr) {
      segment->name = parser_.segmentName();
      segment->number = number;
      segment->line = std::make_unique<OGRLineString>();
      segment->line->addPoint(pending_->lon, pending_->lat);
    }
    pending_.reset();
    while (std::optional<TextLine> line = lines_->next()) {
      std::optional<TrackPointRow> point = parser_.read(*line);
      if (!point) continue;
      if (parser_.segmentNumber() != number) {
        pending_ = std::move(point);
        break;
      }
      if (segment != nullptr) segment->line->addPoint(point->lon, point->lat);
    }
    ++next_;
    return true;
  }

  std::string path_;
  std::vector<SegmentMark> marks_;
  std::unique_ptr<VsiLines> lines_;
  TrackFileParser parser_;
  std::optional<TrackPointRow> pending_;  // the first point of segment next_
  int64_t next_ = 0;
};

// A track file's `track` layer: one feature a segment that holds points, as the file gives
// them (each under its own header, with its name and number), so that a feature holds one
// segment's points and a file of any size reads in bounded memory. The fields are GPX's own
// for a track: `name` the segment's name (the file's where the segment has none), `desc` the
// datum line, `src` the file's name, `number` the segment's number in the file.
class TrackLayer final : public RowLayer {
 public:
  TrackLayer(const OGRSpatialReference* srs, std::string path, std::string fileName,
             std::string description, std::optional<OGREnvelope> extent, SegmentScan& scan)
      : RowLayer("track", wkbMultiLineString, srs),
        path_(path),
        fileName_(std::move(fileName)),
        description_(std::move(description)),
        extent_(std::move(extent)),
        segments_(scan.count()),
        reading_(std::move(path), scan.takeMarks()) {
    addField("name", OFTString);
    addField("desc", OFTString);
    addField("src", OFTString);
    addField("number", OFTInteger);  // GPX's own type for it
  }

 protected:
  int64_t rowCount() const override { return segments_; }
  void fillFeature(int64_t row, OGRFeature& feature) override {
    SegmentRead segment;
    if (!reading_.read(row, segment)) {
      if (!reported_) {
        reported_ = true;
        CPLError(CE_Failure, CPLE_FileIO,
                 "%s: changed since it was opened; segment %lld is not there", path_.c_str(),
                 static_cast<long long>(row) + 1);
      }
      return;
    }
    std::string name = names_.utf8(segment.name);
    feature.SetField(0, name.empty() ? fileName_.c_str() : name.c_str());
    feature.SetField(1, description_.c_str());
    feature.SetField(2, fileName_.c_str());
    if (segment.number <= INT_MAX) feature.SetField(3, static_cast<int>(segment.number));
    auto lines = std::make_unique<OGRMultiLineString>();
    lines->addGeometryDirectly(segment.line.release());
    feature.SetGeometryDirectly(lines.release());
  }
  std::optional<OGREnvelope> extentOfAllRows() override { return extent_; }

 private:
  std::string path_;
  std::string fileName_;
  std::string description_;
  std::optional<OGREnvelope> extent_;
  int64_t segments_;
  SegmentReading reading_;
  FieldText names_{TextRule::name};
  bool reported_ = false;
};

class TextFileDataSet final : public GDALDataset {
 public:
  TextFileDataSet(const std::string& path, int epsg) {
    SetDescription(path.c_str());
    if (epsg != 0 && srs_.importFromEPSG(epsg) == OGRERR_NONE) {
      srs_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      hasSrs_ = true;
    }
  }

  const OGRSpatialReference* srs() const { return hasSrs_ ? &srs_ : nullptr; }
  template <class Layer>
  Layer& addLayer(std::unique_ptr<Layer> layer) {
    Layer& added = *layer;
    layers_.push_back(std::move(layer));
    return added;
  }

  int GetLayerCount() override { return static_cast<int>(layers_.size()); }
  OGRLayer* GetLayer(int index) override {
    if (index < 0 || index >= GetLayerCount()) return nullptr;
    return layers_[static_cast<size_t>(index)].get();
  }
  int TestCapability(const char*) override { return FALSE; }

 private:
  OGRSpatialReference srs_;
  bool hasSrs_ = false;
  std::vector<std::unique_ptr<RowLayer>> layers_;
};

void warnOfUnknownDatum(const std::string& path, std::optional<Datum> datum,
                        const std::string& line) {
  if (datum) return;
  CPLError(CE_Warning, CPLE_AppDefined, "%s: datum \"%s\" has no CRS here; the layers have none",
           path.c_str(), line.c_str());
}

// A file's name as its field shows it: as it is when it is UTF-8, else read as Shift-JIS.
std::string fileNameText(const std::string& path) {
  std::string name = CPLGetFilename(path.c_str());
  if (CPLIsUTF8(name.c_str(), -1)) return name;
  return FieldText(TextRule::fileName).utf8(name);
}

// "01-JAN-95" and "00:00:00" as a date and time; years before 70 are in the 2000s.
bool setDateTime(OGRFeature& feature, int field, const std::string& date, const std::string& time) {
  static constexpr std::array<const char*, 12> kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  int day = 0;
  int year = 0;
  char month[4] = {};
  int hour = 0;
  int minute = 0;
  int second = 0;
  char end = 0;
  if (std::sscanf(date.c_str(), "%2d-%3[A-Za-z]-%4d%c", &day, month, &year, &end) != 3 ||
      std::sscanf(time.c_str(), "%2d:%2d:%2d%c", &hour, &minute, &second, &end) != 3) {
    return false;
  }
  int monthNumber = 0;
  for (size_t m = 0; m < kMonths.size(); ++m) {
    if (EQUAL(month, kMonths[m])) monthNumber = static_cast<int>(m) + 1;
  }
  if (monthNumber == 0 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 ||
      year < 0) {
    return false;
  }
  if (year < 100) year += year < 70 ? 2000 : 1900;
  feature.SetField(field, year, monthNumber, day, hour, minute, static_cast<float>(second), 100);
  return true;
}

int epsgOf(std::optional<Datum> fileDatum, std::optional<Datum> override) {
  return epsgOfTextDatum(override ? override : fileDatum);
}

void failToRead(const std::string& path) {
  CPLError(CE_Failure, CPLE_OpenFailed, "%s: cannot be read", path.c_str());
}

}  // namespace

std::unique_ptr<GDALDataset> openTrackFile(const std::string& path, std::optional<Datum> datum) {
  FileScan<TrackFileParser> scan;
  bool hasTimes = false;
  bool hasAltitudes = false;
  SegmentScan segments;
  if (!scanFile(path, scan,
                [&](const TrackPointRow& row, const TrackFileParser& parser,
                    const VsiLines::Place& after) {
                  hasTimes = hasTimes || !row.date.empty();
                  hasAltitudes = hasAltitudes || row.altitude.has_value();
                  segments.addPoint(row, parser, after);
                })) {
    failToRead(path);
    return nullptr;
  }
  const TrackFileParser& whole = scan.parser;
  if (!datum) warnOfUnknownDatum(path, whole.datum(), whole.datumLine());
  auto dataSet = std::make_unique<TextFileDataSet>(path, epsgOf(whole.datum(), datum));
  std::string description = FieldText(TextRule::name).utf8(whole.datumLine());
  // The points first: GPX, the format most track files go to, holds its waypoints before
  // its tracks. Fields of GPX's own names, so that ogr2ogr -f GPX takes them as they are.
  int timeField = hasTimes ? 1 : -1;
  int altitudeField = hasAltitudes ? 1 + hasTimes : -1;
  // The segment's name converted once for all its points.
  auto names = std::make_shared<std::pair<int64_t, std::string>>(0, "");
  auto fill = [timeField, altitudeField, names](const TrackPointRow& row,
                                                const TrackFileParser& parser, OGRFeature& point) {
    if (names->first != parser.segmentNumber()) {
      *names = {parser.segmentNumber(), FieldText(TextRule::name).utf8(parser.segmentName())};
    }
    point.SetField(0, names->second.c_str());
    if (timeField >= 0 && !row.date.empty()) setDateTime(point, timeField, row.date, row.time);
    if (altitudeField >= 0 && row.altitude) point.SetField(altitudeField, *row.altitude);
    point.SetGeometryDirectly(new OGRPoint(row.lon, row.lat));
  };
  auto& points = dataSet->addLayer(std::make_unique<StreamedLayer<TrackFileParser>>(
      "points", wkbPoint, dataSet->srs(), path, scan, fill));
  points.addField("name", OFTString);
  if (hasTimes) points.addField("time", OFTDateTime);
  if (hasAltitudes) points.addField("ele", OFTReal);

  // The track, a feature a segment.
  dataSet->addLayer(std::make_unique<TrackLayer>(dataSet->srs(), path, fileNameText(path),
                                                 description, scan.extent, segments));
  return dataSet;
}

std::unique_ptr<GDALDataset> openStationPot(const std::string& path, std::optional<Datum> datum) {
  FileScan<StationPotParser> scan;
  if (!scanFile(path, scan,
                [](const PotPoint&, const StationPotParser&, const VsiLines::Place&) {})) {
    failToRead(path);
    return nullptr;
  }
  const StationPotParser& whole = scan.parser;
  if (!datum && !whole.datumLine().empty()) {
    warnOfUnknownDatum(path, whole.datum(), whole.datumLine());
  }
  auto dataSet = std::make_unique<TextFileDataSet>(path, epsgOf(whole.datum(), datum));
  auto names = std::make_shared<FieldText>(TextRule::name);
  auto fill = [names](const PotPoint& row, const StationPotParser&, OGRFeature& point) {
    point.SetField(0, names->utf8(row.label).c_str());
    if (row.altitude) point.SetField(1, *row.altitude);
    if (row.colour) point.SetField(2, *row.colour);
    if (!row.date.empty()) point.SetField(3, names->utf8(row.date).c_str());
    if (!row.time.empty()) point.SetField(4, names->utf8(row.time).c_str());
    point.SetGeometryDirectly(new OGRPoint(row.lon, row.lat));
  };
  auto& stations = dataSet->addLayer(std::make_unique<StreamedLayer<StationPotParser>>(
      "stations", wkbPoint, dataSet->srs(), path, scan, fill));
  stations.addField("label", OFTString);
  stations.addField("alt", OFTReal);
  stations.addField("col", OFTInteger);
  stations.addField("date", OFTString);
  stations.addField("time", OFTString);
  return dataSet;
}

}  // namespace railconv
