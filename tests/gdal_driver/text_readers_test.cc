// Track files and station.pot read back: what railconv writes, byte for byte as its writers
// make it, and the variants that older writers of the formats produced; a line that cannot be
// read is skipped with its number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdal_driver/station_pot_text.h"
#include "gdal_driver/track_file_text.h"
#include "output/station_file.h"
#include "output/track_file.h"
#include "textio/record_writer.h"

namespace railconv {
namespace {

// What railconv's own writers put in a track file of one segment named "NAME" (Tokyo datum,
// or none for WGS84) and the rows of station.pot for one station.
std::string railconvTrackFile(Datum datum, const std::vector<Point>& points) {
  // The inner block destroys the writer before bytes is returned, so nothing can still be written
  // through the sink's reference to it.
  std::string bytes;
  {
    RecordWriter writer(std::make_unique<StringSink>(bytes), UnitId{});
    writeTrackHeader(writer, datum);
    // The name fills all 60 places, so the rest after NAME is spaces. The reading test expects
    // NAME(0001): the padding gone and the segment number 1 in four digits.
    Name60 name{};
    name.fill(' ');
    std::copy_n("NAME", 4, name.begin());
    writeSegment(writer, name, 1, points);
    writer.keepRowOpen().finish();
  }
  return bytes;
}

// Points are given longitude first in tenths of an arc second, 36000 to the degree: 139 * 36000 +
// 9000 is 139.25 and 35 * 36000 + 18000 is 35.5.
TEST(TrackFileText, ReadsWhatRailconvWritesOnEitherDatum) {
  // 35.5 and 139.25 degrees, and a point in the far south-west of the tenths.
  std::vector<Point> points = {{139 * 36000 + 9000, 35 * 36000 + 18000}, {36000 * 140 + 1, 36000}};
  for (Datum datum : {Datum::tokyo, Datum::wgs84}) {
    TrackFileContent content = readTrackFile(railconvTrackFile(datum, points));
    EXPECT_TRUE(content.skipped.empty());
    EXPECT_EQ(content.datum, datum);
    // Comparing two truth values checks both ways at once: the Tokyo file must carry this datum
    // line, and the WGS84 file must not.
    EXPECT_EQ(content.datumLine.starts_with("M  G Tokyo"), datum == Datum::tokyo);
    ASSERT_EQ(content.segments.size(), 1u);
    EXPECT_EQ(content.segments[0].name, "NAME(0001)");
    ASSERT_EQ(content.segments[0].points.size(), 2u);
    EXPECT_DOUBLE_EQ(content.segments[0].points[0].lat, 35.5);
    EXPECT_DOUBLE_EQ(content.segments[0].points[0].lon, 139.25);
    EXPECT_NEAR(content.segments[0].points[1].lat, 1.0, 1e-7);
    // Neither flag may be set, since the points handed to the writer have only a position.
    EXPECT_FALSE(content.hasTimes || content.hasAltitudes);
  }
}

// One input and what must come of it. segmentNames and pointCounts run in parallel, with an entry
// for each segment even if it holds no points; firstLat and firstLon are those of the first point
// in the whole file, whichever segment it lies in.
struct TrackCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> segmentNames;
  std::vector<size_t> pointCounts;
  double firstLat;
  double firstLon;
};

TEST(TrackFileText, ReadsOlderVariants) {
  const std::string header = "H  SOFTWARE NAME & VERSION\nI  PCX5 2.09\n";
  const std::vector<TrackCase> cases = {
      {"LF, blank lines, lower case",
       "\n\nh  software name & version\ni  pcx5 2.09\n\n\nu  lat lon deg\n\nh  a(0001)\n\n"
       "h  latitude    longitude\nt  n35.5000000 e139.2500000\n\n",
       {"a(0001)"},
       {1},
       35.5,
       139.25},
      {"degrees and minutes, date, time, altitude, one track without headers",
       header + "U  LAT LON DM\nT  N3530.00000 E13915.00000 01-JAN-95 12:34:56 -9999\n"
                "T  S0130.00000 W00030.00000 31-DEC-05 00:00:00 25\n",
       {""},
       {2},
       35.5,
       139.25},
      {"named tracks (TN), two segments, one of no points",
       header + "H  TN first\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT\n"
                "H  TN empty\nH  LATITUDE    LONGITUDE\n"
                "H  TN second\nT  N10.0000000 E20.0000000\n",
       {"first", "empty", "second"},
       {0, 0, 1},
       10,
       20},
      {"a route name that looks like a header: one word",
       header +
           "\r\nH  LATITUDE(0001)\r\n\r\nH  LATITUDE    LONGITUDE\r\nT  N1.0000000 E2.0000000\r\n",
       {"LATITUDE(0001)"},
       {1},
       1,
       2},
  };
  for (const TrackCase& c : cases) {
    TrackFileContent content = readTrackFile(c.bytes);
    // skipped[0] is evaluated only when the expectation fails, that is when the list has an entry,
    // so a passing case never indexes an empty vector.
    EXPECT_TRUE(content.skipped.empty()) << c.name << ": line " << content.skipped[0].number;
    std::vector<std::string> names;
    std::vector<size_t> counts;
    for (const TrackSegmentRows& segment : content.segments) {
      names.push_back(segment.name);
      counts.push_back(segment.points.size());
    }
    EXPECT_EQ(names, c.segmentNames) << c.name;
    EXPECT_EQ(counts, c.pointCounts) << c.name;
    // The first point need not be in the first segment: the named tracks have counts 0, 0 and 1,
    // so there the search passes two empty segments and stops at the third.
    const TrackPointRow* first = nullptr;
    for (const TrackSegmentRows& segment : content.segments) {
      if (!first && !segment.points.empty()) first = &segment.points[0];
    }
    // This has to be fatal, because the next lines dereference first. It ends the whole test, so
    // later cases are not run after it.
    ASSERT_NE(first, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(first->lat, c.firstLat) << c.name;
    EXPECT_DOUBLE_EQ(first->lon, c.firstLon) << c.name;
  }
  // The case in degrees and minutes is read again for what the table has no columns for. Minutes
  // are divided by 60 and S and W make the value negative: S0130.00000 is -(1 + 30 / 60) = -1.5
  // and W00030.00000 is -0.5. The index ties this to the order of the cases.
  TrackFileContent timed = readTrackFile(cases[1].bytes);
  EXPECT_TRUE(timed.hasTimes && timed.hasAltitudes);
  const TrackPointRow& south = timed.segments[0].points[1];
  EXPECT_DOUBLE_EQ(south.lat, -1.5);
  EXPECT_DOUBLE_EQ(south.lon, -0.5);
  EXPECT_EQ(south.date, "31-DEC-05");
  EXPECT_EQ(south.time, "00:00:00");
  EXPECT_EQ(south.altitude, 25);
  // The altitude is missing for this point alone: hasAltitudes still holds for the file, whose
  // second point has 25.
  EXPECT_FALSE(timed.segments[0].points[0].altitude) << "-9999 is no altitude";
}

TEST(TrackFileText, SkipsLinesItCannotReadByNumber) {
  TrackFileContent content = readTrackFile(
      "H  SOFTWARE NAME & VERSION\r\n"
      "H  LATITUDE    LONGITUDE\r\n"
      "T  N35.5 E139.25\r\n"
      "T  N95.0 E139.25\r\n"      // beyond the pole
      "T  X35.5 E139.25\r\n"      // no hemisphere
      "T  N35.5\r\n"              // no longitude
      "W  001 N35.5 E139.25\r\n"  // a waypoint
      "T  N35.5 E139.25 1 2 3 4\r\n"
      "T  N35.6 E139.35\r\n");
  std::vector<int64_t> numbers;
  for (const SkippedLine& line : content.skipped) numbers.push_back(line.number);
  EXPECT_EQ(numbers, (std::vector<int64_t>{4, 5, 6, 7, 8}));
  ASSERT_EQ(content.segments.size(), 1u);
  EXPECT_EQ(content.segments[0].points.size(), 2u);
}

TEST(TrackFileText, StartsWithItsSoftwareHeader) {
  EXPECT_TRUE(looksLikeTrackFile("H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n"));
  // Blank lines before the header, a tab as separator and lower case are all accepted, but the H
  // must stand apart from the word after it and be the first thing on its line.
  EXPECT_TRUE(looksLikeTrackFile("\n\nh\tsoftware name & version\n"));
  EXPECT_FALSE(looksLikeTrackFile("HSOFTWARE NAME\n"));
  EXPECT_FALSE(looksLikeTrackFile("# H  SOFTWARE NAME\n"));
  EXPECT_FALSE(looksLikeTrackFile(""));
}

// Makes a datum line and one station row. lat and lon are in tenths of an arc second, and the
// fields of the node not set here stay zero.
std::string railconvPotLine(std::string_view label, int32_t lat, int32_t lon) {
  std::string bytes;
  {
    RecordWriter writer(std::make_unique<StringSink>(bytes), UnitId{});
    writeDatumLine(writer, Datum::tokyo);
    NodeRecord node{};
    node.nodeLat = lat;
    node.nodeLon = lon;
    writeStationLine(writer, label, node);
    writer.keepRowOpen().finish();
  }
  return bytes;
}

TEST(StationPotText, ReadsWhatRailconvWritesWhateverTheLabelHolds) {
  // 名取駅, and labels with the separators of the line in them.
  for (std::string label :
       {std::string("\x96\xBC\x8E\xE6\x89\x77"), std::string("a/ido=1/b"),
        std::string("/kei=0'0'0'0/alt=5/"), std::string("x\ry"), std::string()}) {
    // The latitude is 38 degrees and 6178 tenths of a second, which is 10 minutes 17.8 seconds;
    // the longitude is a single tenth past 140 degrees, so losing the last digit would show.
    StationPotContent content =
        readStationPot(railconvPotLine(label, 38 * 36000 + 617 * 10 + 8, 140 * 36000 + 1));
    ASSERT_TRUE(content.skipped.empty()) << label;
    EXPECT_EQ(content.datum, Datum::tokyo);
    ASSERT_EQ(content.points.size(), 1u) << label;
    const PotPoint& point = content.points[0];
    // The label must come back whole: text such as /ido=1/ inside it may not be taken for a field,
    // a carriage return may not end the row, and an empty label is still a station.
    EXPECT_EQ(point.label, label);
    EXPECT_NEAR(point.lat, 38 + 6178 / 36000.0, 1e-12) << label;
    EXPECT_NEAR(point.lon, 140 + 1 / 36000.0, 1e-12) << label;
    // The label holding alt=5 must not change this: the altitude is -1 whatever the label says.
    EXPECT_EQ(point.altitude, -1);
    EXPECT_EQ(point.colour, 12);
    EXPECT_EQ(point.date, "01-JAN-95");
    EXPECT_EQ(point.time, "00:00:00");
  }
}

TEST(StationPotText, ReadsOlderVariantsAndSkipsBadLinesByNumber) {
  // Keys may come in either case and any order, and an angle in three forms: four parts with
  // tenths last, three parts with decimal seconds, or plain decimal degrees.
  StationPotContent content = readStationPot(
      "\n"
      "dat=WGS84\n"
      "ord=poi/TEX=Lower keys/IDO=035'30'00'0/KEI=139'15'00'0\n"
      "\n"
      "ORD=POI/kei=139'15'36/ido=35'30'18.5/tex=Order, seconds/col=3\r\n"
      "ORD=POI/tex=Decimal/ido=35.5/kei=139.25/alt=12.5\n"
      "ORD=POI/tex=No position/alt=1\n"
      "ORD=POI/tex=Minutes/ido=035'61'00'0/kei=139'15'00'0\n"
      "ORD=LIN/tex=Other kind\n"
      "garbage\n");
  EXPECT_EQ(content.datum, Datum::wgs84);
  // The datum line is kept as it was written, lower case included.
  EXPECT_EQ(content.datumLine, "dat=WGS84");
  ASSERT_EQ(content.points.size(), 3u);
  EXPECT_EQ(content.points[0].label, "Lower keys");
  EXPECT_DOUBLE_EQ(content.points[0].lat, 35.5);
  EXPECT_DOUBLE_EQ(content.points[0].lon, 139.25);
  EXPECT_EQ(content.points[1].label, "Order, seconds");
  // With three parts the last is seconds and may have a fraction: 35'30'18.5 is 35.5 + 18.5 /
  // 3600.
  EXPECT_NEAR(content.points[1].lat, 35.5 + 18.5 / 3600, 1e-12);
  EXPECT_NEAR(content.points[1].lon, 139.25 + 36 / 3600.0, 1e-12);
  EXPECT_EQ(content.points[1].colour, 3);
  EXPECT_EQ(content.points[2].altitude, 12.5);
  std::vector<int64_t> numbers;
  for (const SkippedLine& line : content.skipped) numbers.push_back(line.number);
  EXPECT_EQ(numbers, (std::vector<int64_t>{7, 8, 9, 10}));
}

}  // namespace
}  // namespace railconv
