#include "gdal_driver/text_file_data_sets.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <array>
#include <vector>

#include "gdal_driver/row_layer.h"
#include "gdal_driver/station_pot_text.h"
#include "gdal_driver/track_file_text.h"
#include "gis/field_text.h"

namespace railconv {
namespace {

// Layers that hold their few features whole: a track file or station.pot is small.
class HeldLayer final : public RowLayer {
 public:
  using RowLayer::addField;
  using RowLayer::RowLayer;

  // A feature of this layer's definition, to fill and then hand to add().
  std::unique_ptr<OGRFeature> newFeature() { return std::make_unique<OGRFeature>(GetLayerDefn()); }
  void add(std::unique_ptr<OGRFeature> feature) { features_.push_back(std::move(feature)); }

 protected:
  int64_t rowCount() const override { return static_cast<int64_t>(features_.size()); }
  void fillFeature(int64_t row, OGRFeature& feature) override {
    feature.SetFrom(features_[static_cast<size_t>(row)].get());
  }

 private:
  std::vector<std::unique_ptr<OGRFeature>> features_;
};

class HeldDataSet final : public GDALDataset {
 public:
  HeldDataSet(const std::string& path, int epsg) {
    SetDescription(path.c_str());
    if (epsg != 0 && srs_.importFromEPSG(epsg) == OGRERR_NONE) {
      srs_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      hasSrs_ = true;
    }
  }

  HeldLayer& addLayer(const char* name, OGRwkbGeometryType geometry) {
    layers_.push_back(std::make_unique<HeldLayer>(name, geometry, hasSrs_ ? &srs_ : nullptr));
    return *layers_.back();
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
  std::vector<std::unique_ptr<HeldLayer>> layers_;
};

void warnOfSkippedLines(const std::string& path, const std::vector<SkippedLine>& skipped) {
  for (const SkippedLine& line : skipped) {
    CPLError(CE_Warning, CPLE_AppDefined, "%s: line %lld: %s, skipped", path.c_str(),
             static_cast<long long>(line.number), line.reason.c_str());
  }
}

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

}  // namespace

std::unique_ptr<GDALDataset> openTrackFile(const std::string& path, const std::string& bytes,
                                           std::optional<Datum> datum) {
  TrackFileContent content = readTrackFile(bytes);
  warnOfSkippedLines(path, content.skipped);
  if (!datum) warnOfUnknownDatum(path, content.datum, content.datumLine);
  auto dataSet = std::make_unique<HeldDataSet>(path, epsgOf(content.datum, datum));
  FieldText names(TextRule::name);

  // The points first: GPX, the format most track files go to, holds its waypoints before
  // its tracks. Fields of GPX's own names, so that ogr2ogr -f GPX takes them as they are.
  HeldLayer& points = dataSet->addLayer("points", wkbPoint);
  points.addField("name", OFTString);
  if (content.hasTimes) points.addField("time", OFTDateTime);
  if (content.hasAltitudes) points.addField("ele", OFTReal);
  int timeField = points.GetLayerDefn()->GetFieldIndex("time");
  int altitudeField = points.GetLayerDefn()->GetFieldIndex("ele");
  for (const TrackSegmentRows& segment : content.segments) {
    std::string name = names.utf8(segment.name);
    for (const TrackPointRow& row : segment.points) {
      std::unique_ptr<OGRFeature> point = points.newFeature();
      point->SetField(0, name.c_str());
      if (timeField >= 0 && !row.date.empty()) setDateTime(*point, timeField, row.date, row.time);
      if (altitudeField >= 0 && row.altitude) point->SetField(altitudeField, *row.altitude);
      point->SetGeometryDirectly(new OGRPoint(row.lon, row.lat));
      points.add(std::move(point));
    }
  }

  // The track: the file's name, its datum line, and its segments as the parts of one
  // MultiLineString (a segment without points adds no part).
  HeldLayer& track = dataSet->addLayer("track", wkbMultiLineString);
  track.addField("name", OFTString);
  track.addField("desc", OFTString);
  std::unique_ptr<OGRFeature> whole = track.newFeature();
  whole->SetField(0, fileNameText(path).c_str());
  whole->SetField(1, names.utf8(content.datumLine).c_str());
  auto lines = std::make_unique<OGRMultiLineString>();
  for (const TrackSegmentRows& segment : content.segments) {
    if (segment.points.empty()) continue;
    auto line = std::make_unique<OGRLineString>();
    for (const TrackPointRow& point : segment.points) line->addPoint(point.lon, point.lat);
    lines->addGeometryDirectly(line.release());
  }
  if (!lines->IsEmpty()) whole->SetGeometryDirectly(lines.release());
  track.add(std::move(whole));
  return dataSet;
}

std::unique_ptr<GDALDataset> openStationPot(const std::string& path, const std::string& bytes,
                                            std::optional<Datum> datum) {
  StationPotContent content = readStationPot(bytes);
  warnOfSkippedLines(path, content.skipped);
  if (!datum && !content.datumLine.empty()) {
    warnOfUnknownDatum(path, content.datum, content.datumLine);
  }
  auto dataSet = std::make_unique<HeldDataSet>(path, epsgOf(content.datum, datum));
  FieldText names(TextRule::name);
  HeldLayer& stations = dataSet->addLayer("stations", wkbPoint);
  stations.addField("label", OFTString);
  stations.addField("alt", OFTReal);
  stations.addField("col", OFTInteger);
  stations.addField("date", OFTString);
  stations.addField("time", OFTString);
  for (const PotPoint& row : content.points) {
    std::unique_ptr<OGRFeature> point = stations.newFeature();
    point->SetField(0, names.utf8(row.label).c_str());
    if (row.altitude) point->SetField(1, *row.altitude);
    if (row.colour) point->SetField(2, *row.colour);
    if (!row.date.empty()) point->SetField(3, names.utf8(row.date).c_str());
    if (!row.time.empty()) point->SetField(4, names.utf8(row.time).c_str());
    point->SetGeometryDirectly(new OGRPoint(row.lon, row.lat));
    stations.add(std::move(point));
  }
  return dataSet;
}

}  // namespace railconv
