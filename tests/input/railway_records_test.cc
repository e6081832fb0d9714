// The record readers of the railway data file, run over rows held in memory.
#include "input/railway_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "input/record_layout.h"
#include "tests/support/railway_text.h"
#include "textio/fields.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

using namespace input_test;

// A temporary string can be passed straight in, since the bytes are moved into the source and the
// source is handed over to the reader. Each call starts again at the first row.
RecordReader readerOver(std::string bytes) {
  return RecordReader(std::make_unique<StringSource>(std::move(bytes)),
                      UnitId{10, "/data/rail.txt"});
}

// The failure number that `action` stops the run with, or 0 when it returns.
int failureOf(const std::function<void()>& action) {
  // Only RunFailure is turned into a number. Any other exception leaves this function and fails
  // the test that called it, so it can't pass for a 0. Whatever the action stored before it threw
  // stays stored.
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure.number();
  }
  return 0;
}

// Points as (lon, lat) pairs, which compare and print.
std::vector<std::pair<int32_t, int32_t>> pairsOf(const std::vector<Point>& points) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const Point& point : points) pairs.emplace_back(point.lon, point.lat);
  return pairs;
}

// --- Point rows: five pairs to a row, the rest of the last row ignored -----------------------

struct PointRowsCase {
  // Shown through SCOPED_TRACE, so a failed check inside the shared loop names its case.
  const char* name;
  int32_t pointCount;
  std::string rows;             // the point rows of the record
  // Holds just the points this record adds. The point that is in the store beforehand is put in
  // front of them by the test.
  std::vector<Point> expected;  // points appended
};

std::vector<PointRowsCase> pointRowsCases() {
  std::vector<PointRowsCase> cases;
  // A row with pairs after the wanted ones: they must not be taken.
  cases.push_back({"one point, four more pairs on its row ignored", 1,
                   pointRows(somePoints(5, 100)), somePoints(1, 100)});
  // Five is the edge of a row: the reader must stop here without taking a second row, which the
  // row appended by the test would reveal.
  cases.push_back(
      {"five points fill one row", 5, pointRows(somePoints(5, 100)), somePoints(5, 100)});
  // One point past the edge, so the second row is read for a single pair.
  cases.push_back(
      {"six points take a second row", 6, pointRows(somePoints(6, 100)), somePoints(6, 100)});
  cases.push_back({"seven points: the second row holds two pairs", 7,
                   pointRows(somePoints(7, 100), "ZZ junk after the wanted pairs"),
                   somePoints(7, 100)});
  cases.push_back({"twelve points over three rows", 12, pointRows(somePoints(12, -5000)),
                   somePoints(12, -5000)});
  // Full rows longer than 80 columns read the same as without the extra columns.
  cases.push_back({"rows longer than 80 columns", 10,
                   pointRows(somePoints(10, 7), "99999999 not a pair, beyond column 80"),
                   somePoints(10, 7)});
  // The row is 24 columns, three fields of 8. The second pair has its longitude in columns 17-24
  // and no latitude, so the missing field counts as blank and gives 0 instead of a failure.
  cases.push_back({"a short last row reads its missing pairs as blanks",
                   2,
                   row(intColumns(5031616, 8) + intColumns(1284524, 8) + intColumns(5031700, 8)),
                   {{5031616, 1284524}, {5031700, 0}}});
  // A count of 0 still takes one row from the file. A reader that skipped the read would leave
  // every later record one row out of step. The text also shows that the row isn't parsed, as it
  // would otherwise stop the run with a conversion error.
  cases.push_back({"no points: one row consumed, whatever it holds",
                   0,
                   row("this row holds no numbers at all, it is only consumed"),
                   {}});
  cases.push_back({"no points: an empty row", 0, row(""), {}});
  cases.push_back(
      {"a negative count reads one row and stores nothing", -3, row("garbage, garbage"), {}});
  // The smallest int32, written as a subtraction because 2147483648 doesn't fit an int literal. It
  // catches row arithmetic that overflows or loops on an extreme count.
  cases.push_back({"a very negative count still reads one row", -2147483647 - 1, row("x"), {}});
  return cases;
}

TEST(LinkPointRows, TakeFivePairsToARowAndLeaveTheNextRowUnread) {
  for (const PointRowsCase& c : pointRowsCases()) {
    SCOPED_TRACE(c.name);
    // The row after the record is a marker. Reading it back at the end proves that neither too few
    // nor too many rows were consumed.
    RecordReader reader = readerOver(c.rows + row("NEXT ROW"));
    std::vector<Point> points = {{-1, -1}};  // points already in the store stay
    readLinkPoints(reader, c.pointCount, points);
    std::vector<Point> expected = {{-1, -1}};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(pairsOf(points), pairsOf(expected));
    // Too few rows consumed would give a point row here, and one too many would run into the end
    // of the file.
    EXPECT_EQ(reader.readRow(), "NEXT ROW");
  }
}

TEST(LinkPointRows, EndOfFileInsideThePointRowsIsFailure24) {
  // Seven points need two rows; only one is there.
  RecordReader reader = readerOver(pointRows(somePoints(5, 1)));
  std::vector<Point> points;
  // The first row gives five points, and the failure comes when the reader asks for the second row
  // for the last two.
  EXPECT_EQ(failureOf([&] { readLinkPoints(reader, 7, points); }), kEndOfFile);

  RecordReader empty = readerOver("");
  // Even a count of 0 needs its one row, so an empty file fails here too.
  EXPECT_EQ(failureOf([&] { readLinkPoints(empty, 0, points); }), kEndOfFile);
}

TEST(LinkPointRows, AWantedPairThatIsNoNumberIsFailure64) {
  // The longitude is a valid 1. The latitude field, columns 9-16, holds 1.5, and the decimal point
  // makes it no integer.
  RecordReader reader = readerOver(row(intColumns(1, 8) + "   1.5  "));
  std::vector<Point> points;
  EXPECT_EQ(failureOf([&] { readLinkPoints(reader, 1, points); }), kConversionError);
}

// --- Reference rows of a line record -------------------------------------------------------

std::string referenceRow(const std::vector<LinkReference>& refs, std::string_view tail = "") {
  std::string text;
  for (const LinkReference& ref : refs) {
    // A reference takes 6 + 6 + 2 = 14 columns, so five of them fill 70. The 9 is the two-column
    // field that readers check but don't store; it has to be an integer.
    text += intColumns(ref.refKeyA, 6) + intColumns(ref.refKeyB, 6) + intColumns(9, 2);
  }
  return row(text + std::string(tail));
}

// Fields of every kind at random, the usual right-aligned numbers among them: point rows read
// as FieldCursor reads them, value for value, failure for failure (short rows, commas that
// move the next field, blanks among digits, signs, bytes that are no digits, values past
// int32).
// A field of `width` columns at random: the usual right-aligned number, perhaps signed, one
// with a byte spoilt, or bytes of any kind.
std::string randomField(std::mt19937_64& random, size_t width) {
  // Six of the 22 characters are blanks and ten are digits, so random fields are often still
  // readable numbers, while the comma, point, letter and tab bring in the odd cases.
  const std::string alphabet = "      0123456789+-,.x\t";
  // One more than the largest value that fits the width: 100 for 2 columns, 1000000 for 6. It is
  // capped at eight digits, so a ten-column field gets longer numbers only from the random bytes
  // of the last case.
  const uint64_t below = width >= 8 ? 100000000 : static_cast<uint64_t>(std::pow(10, width));
  std::string field;
  switch (random() % 4) {
    case 0:
    case 1: {
      // The shift by 0 to 27 bits spreads the lengths. Without it nearly all values would have the
      // full number of digits. As values are below 2^27, a shift by 27 gives 0.
      auto value = static_cast<int64_t>(random() % below) >> (random() % 28);
      std::string digits = std::to_string(value);
      // A sign is added only where a column is free. Otherwise the text would be wider than the
      // field and the subtraction for the padding below would wrap around.
      if (random() % 4 == 0 && digits.size() < width) digits = (random() % 2 ? "-" : "+") + digits;
      return std::string(width - digits.size(), ' ') + digits;
    }
    case 2: {  // a usual number of every width's digits with one byte spoilt
      // The sum lies between below / 10 and below - 1, so the number has its full count of digits:
      // 100000 to 999999 for 6 columns.
      std::string digits = std::to_string(below / 10 + random() % (below - below / 10));
      field = std::string(width - std::min(width, digits.size()), ' ') + digits.substr(0, width);
      // The replacement can itself be a digit or a blank, so a spoilt field isn't bound to fail.
      // Both outcomes are wanted, as the tests compare against the cursor's result.
      field[random() % width] = alphabet[random() % alphabet.size()];
      return field;
    }
    default:
      for (size_t i = 0; i < width; ++i) field += alphabet[random() % alphabet.size()];
      return field;
  }
}

TEST(LinkPointRows, ReadAsTheFieldCursorReadsThem) {
  // A fixed seed makes a failing row come back on the next run. The remainders are taken from the
  // raw generator because the standard leaves the output of its distribution classes to the
  // library.
  std::mt19937_64 random(20270103);
  for (int i = 0; i < 20000; ++i) {
    std::string row;
    // Ten fields of 8 columns make the five pairs of one 80-column row.
    for (int f = 0; f < 10; ++f) row += randomField(random, 8);
    // About one row in eight is cut to 0-79 columns, often in the middle of a field, to cover the
    // padding of short rows.
    if (random() % 8 == 0) row.resize(random() % row.size());
    // At most five points, so the record stays within one row and a single cursor over that row
    // can serve as the model.
    const int32_t count = static_cast<int32_t>(1 + random() % 5);
    // Stays empty when the cursor fails. In that case the failure numbers are compared and the
    // values are not.
    std::optional<std::vector<std::pair<int32_t, int32_t>>> expected;
    RecordReader unit = readerOver(row + "\r\n");
    int expectedFailure = failureOf([&] {
      FieldCursor cursor(row, unit);
      std::vector<std::pair<int32_t, int32_t>> pairs;
      for (int32_t g = 0; g < count; ++g) {
        // The longitude is read in a statement of its own. Two reads as arguments of one call
        // could run in either order and swap the pair, since each read moves the cursor.
        int32_t lon = cursor.readInt32(8);
        pairs.emplace_back(lon, cursor.readInt32(8));
      }
      // Set after the last read, so a failure halfway leaves no partial list to compare with.
      expected = pairs;
    });
    RecordReader reader = readerOver(row + "\r\n");
    std::vector<Point> points;
    int failure = failureOf([&] { readLinkPoints(reader, count, points); });
    // ASSERT leaves the test at the first differing row, which is printed, rather than reporting
    // thousands of them.
    ASSERT_EQ(failure, expectedFailure) << "row \"" << row << "\"";
    if (expected) {
      ASSERT_EQ(pairsOf(points), *expected) << "row \"" << row << "\"";
    }
  }
}

// Reference rows, 5(I6,I6,I2), read as FieldCursor reads them, the same way.
TEST(LineReferenceRows, ReadAsTheFieldCursorReadsThem) {
  std::mt19937_64 random(20270104);
  for (int i = 0; i < 20000; ++i) {
    std::string row;
    for (int g = 0; g < 5; ++g) {
      row += randomField(random, 6) + randomField(random, 6) + randomField(random, 2);
    }
    if (random() % 8 == 0) row.resize(random() % row.size());
    const int32_t count = static_cast<int32_t>(1 + random() % 5);
    std::optional<std::vector<std::pair<int64_t, int64_t>>> expected;
    RecordReader unit = readerOver(row + "\r\n");
    int expectedFailure = failureOf([&] {
      FieldCursor cursor(row, unit);
      std::vector<std::pair<int64_t, int64_t>> pairs;
      for (int32_t g = 0; g < count; ++g) {
        int64_t keyA = cursor.readInt64(6);
        pairs.emplace_back(keyA, cursor.readInt64(6));
        // The value is dropped, but the read is needed: it moves the cursor to the next reference
        // and raises the failure when the field is no integer.
        cursor.readInt32(2);
      }
      expected = pairs;
    });
    RecordReader reader = readerOver(row + "\r\n");
    std::vector<LinkReference> refs;
    int failure = failureOf([&] { readLineReferences(reader, count, refs); });
    ASSERT_EQ(failure, expectedFailure) << "row \"" << row << "\"";
    if (expected) {
      std::vector<std::pair<int64_t, int64_t>> got;
      for (const LinkReference& ref : refs) got.emplace_back(ref.refKeyA, ref.refKeyB);
      ASSERT_EQ(got, *expected) << "row \"" << row << "\"";
    }
  }
}

// Node rows, the ten-column station code among their fields, read as FieldCursor reads
// them, field for field by the record layout.
TEST(NodeRecord, ReadAsTheFieldCursorReadsIt) {
  using record_layout::FieldKind;
  using record_layout::kNodeRecord;
  using record_layout::NodeField;
  std::mt19937_64 random(20270105);
  for (int i = 0; i < 20000; ++i) {
    std::string row;
    // The row is built from the same layout table that drives the cursor below, so a changed field
    // width carries over to both.
    for (const auto& field : kNodeRecord.fields) {
      const auto width = static_cast<size_t>(field.width);
      row +=
          field.kind == FieldKind::text ? std::string(kNodeRecord.tag) : randomField(random, width);
    }
    if (random() % 8 == 0) row.resize(random() % row.size());
    std::optional<NodeRecord> expected;
    RecordReader unit = readerOver(row + "\r\n");
    int expectedFailure = failureOf([&] {
      FieldCursor cursor(row, unit);
      NodeRecord node;
      for (const auto& field : kNodeRecord.fields) {
        const auto width = static_cast<size_t>(field.width);
        if (field.kind == FieldKind::text) {
          // The tag is passed over without a check of its content.
          cursor.skipChars(width);
          continue;
        }
        // The kind selects the range check: a value past int32 must fail in an int32 field but is
        // accepted in a wider one.
        const int64_t value =
            field.kind == FieldKind::int32 ? cursor.readInt32(width) : cursor.readInt64(width);
        // Fields with none of these four ids have been read all the same, so a bad byte in an
        // ignored field must stop both readers alike.
        if (field.id == NodeField::longitude) node.nodeLon = static_cast<int32_t>(value);
        if (field.id == NodeField::latitude) node.nodeLat = static_cast<int32_t>(value);
        if (field.id == NodeField::stationFlag) node.isStation = static_cast<int32_t>(value);
        if (field.id == NodeField::stationCode) node.stationCode = value;
      }
      expected = node;
    });
    RecordReader reader = readerOver(row + "\r\n");
    NodeRecord got;
    // When the read throws, got keeps its initial state, and expected is then empty, so it isn't
    // looked at.
    int failure = failureOf([&] { got = readNodeRecord(reader); });
    ASSERT_EQ(failure, expectedFailure) << "row \"" << row << "\"";
    if (expected) {
      ASSERT_EQ(std::tuple(got.nodeLon, got.nodeLat, got.isStation, got.stationCode),
                std::tuple(expected->nodeLon, expected->nodeLat, expected->isStation,
                           expected->stationCode))
          << "row \"" << row << "\"";
    }
  }
}

TEST(LineReferenceRows, TakeFiveReferencesToARow) {
  // Seven references split into 5 + 2 rows. The keys -99999 and 999999 are the extremes that six
  // columns can hold.
  std::vector<LinkReference> first = {{1001, 2001}, {-99999, 999999}, {3, 4}, {5, 6}, {7, 8}};
  std::vector<LinkReference> second = {{9, 10}, {11, 12}};
  RecordReader reader =
      readerOver(referenceRow(first, " beyond column 70") +
                 referenceRow(second, "    13    14 1 ignored third reference") + row("NEXT"));
  std::vector<LinkReference> refs = {{42, 42}};  // replaced, not appended to
  readLineReferences(reader, 7, refs);
  // ASSERT, because the loop below indexes expected by the size of refs and would run past its end
  // if there were too many.
  ASSERT_EQ(refs.size(), 7u);
  std::vector<LinkReference> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  for (size_t i = 0; i < refs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(refs[i].refKeyA, expected[i].refKeyA);
    EXPECT_EQ(refs[i].refKeyB, expected[i].refKeyB);
  }
  EXPECT_EQ(reader.readRow(), "NEXT");
}

TEST(LineReferenceRows, NoReferencesConsumeOneRowWhateverItHolds) {
  RecordReader reader = readerOver(row("not a reference row at all") + row("NEXT"));
  std::vector<LinkReference> refs = {{1, 2}};
  // The old entry must go even with a count of 0, or the references of the previous line would be
  // taken for those of this one.
  readLineReferences(reader, 0, refs);
  EXPECT_TRUE(refs.empty());
  EXPECT_EQ(reader.readRow(), "NEXT");
}

TEST(LineReferenceRows, TheIgnoredFieldMustStillBeAnInteger) {
  // Both keys are valid; the third field, columns 13-14, holds a blank and an x.
  RecordReader reader = readerOver(row("  1001  2001 x"));
  std::vector<LinkReference> refs;
  EXPECT_EQ(failureOf([&] { readLineReferences(reader, 1, refs); }), kConversionError);
}

// --- Single-row records ----------------------------------------------------------------------

TEST(NodeRecord, ReadsItsFourUsedFields) {
  RecordReader reader = readerOver(nodeRow(5031616, 1284524, 1, 1234567890));
  NodeRecord node = readNodeRecord(reader);
  EXPECT_EQ(node.nodeLon, 5031616);
  EXPECT_EQ(node.nodeLat, 1284524);
  EXPECT_EQ(node.isStation, 1);
  EXPECT_EQ(node.stationCode, 1234567890);
}

TEST(NodeRecord, ShortAndLongRowsReadAsIfCutOrPaddedTo60Columns) {
  std::string full = nodeRow(-5031616, 1284524, 12, 9876543210);
  std::string text = full.substr(0, full.size() - kRowEnd.size());
  // The cases below cut and patch the text at fixed columns, so a row of any other length would
  // make them test something else.
  ASSERT_EQ(text.size(), 60u);
  struct Case {
    const char* name;
    std::string row;
    NodeRecord expected;
  };
  // The station mark is in columns 32-33 and the code in 34-43. A cut after column 38 leaves the
  // digits 98765 of 9876543210, and the result is 98765: missing columns are blanks that add
  // nothing, not zeros that would scale the number.
  const Case cases[] = {
      {"exactly 60 columns", row(text), {-5031616, 1284524, 12, 9876543210}},
      {"longer than 60 columns",
       row(text + "xyz, not a field 1.5"),
       {-5031616, 1284524, 12, 9876543210}},
      {"cut after the latitude", row(text.substr(0, 31)), {-5031616, 1284524, 0, 0}},
      {"cut inside the station code", row(text.substr(0, 38)), {-5031616, 1284524, 12, 98765}},
      {"only the tag", row("ND"), {0, 0, 0, 0}},
      {"a blank station mark reads 0",
       row(text.substr(0, 31) + "  " + text.substr(33)),
       {-5031616, 1284524, 0, 9876543210}},
      {"without CR", text + "\n", {-5031616, 1284524, 12, 9876543210}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader = readerOver(c.row + row("NEXT"));
    NodeRecord node = readNodeRecord(reader);
    EXPECT_EQ(node.nodeLon, c.expected.nodeLon);
    EXPECT_EQ(node.nodeLat, c.expected.nodeLat);
    EXPECT_EQ(node.isStation, c.expected.isStation);
    EXPECT_EQ(node.stationCode, c.expected.stationCode);
    EXPECT_EQ(reader.readRow(), "NEXT");
  }
}

TEST(NodeRecord, AnIgnoredFieldThatIsNoIntegerIsFailure64) {
  std::string text = nodeRow(1, 2, 1, 3);
  // Two characters replace two, so the fields after them and the row end keep their places.
  text.replace(44, 2, "ab");  // columns 45-46, an ignored 3-column field
  RecordReader reader = readerOver(text);
  EXPECT_EQ(failureOf([&] { readNodeRecord(reader); }), kConversionError);
}

TEST(LinkHeader, ReadsKeysAndPointCountAndChecksIgnoredFields) {
  RecordReader reader = readerOver(linkHeaderRow(-99999, 999999, 500) + linkHeaderRow(1, 2, -7));
  LinkHeader first = readLinkHeader(reader);
  EXPECT_EQ(first.keyA, -99999);
  EXPECT_EQ(first.keyB, 999999);
  EXPECT_EQ(first.pointCount, 500);
  LinkHeader second = readLinkHeader(reader);
  // A negative count is handed on unchanged; it is readLinkPoints that treats it as one row
  // without points.
  EXPECT_EQ(second.pointCount, -7);

  std::string bad = linkHeaderText(1, 2, 3);
  // The replacement is exactly 10 columns wide, which keeps the later fields aligned and leaves
  // 12.5 as the sole cause of the failure.
  bad.replace(35, 10, "  12.5    ");  // the ignored 10-column field
  RecordReader badReader = readerOver(row(bad));
  EXPECT_EQ(failureOf([&] { readLinkHeader(badReader); }), kConversionError);
}

TEST(LineHeader, ReadsFlagRouteCodeAndReferenceCount) {
  RecordReader reader =
      readerOver(lineHeaderRow(1, 21000300, 1500) + row("LN      1     0     0     0       0"));
  LineHeader line = readLineHeader(reader);
  EXPECT_EQ(line.lineFlag, 1);
  EXPECT_EQ(line.routeCode, 21000300);
  EXPECT_EQ(line.refCount, 1500);
  LineHeader blank = readLineHeader(reader);  // a blank flag reads 0
  EXPECT_EQ(blank.lineFlag, 0);
  EXPECT_EQ(blank.routeCode, 0);
  EXPECT_EQ(blank.refCount, 0);
}

TEST(StationRecord, KeepsTheNameAsRead) {
  // 東京　駅 (with a full-width space) and an ASCII blank before it
  std::string name = " \x93\x8C\x8B\x9E\x81\x40\x89\x77";
  RecordReader reader = readerOver(stationRow(9876543210, name) + row("ST          7"));
  StationRecord station = readStationRecord(reader);
  EXPECT_EQ(station.code, 9876543210);
  EXPECT_EQ(view(station.name), textColumns(name, 60));
  // With the name missing altogether, the result is still 60 blanks and not an empty text.
  StationRecord shortRow = readStationRecord(reader);
  EXPECT_EQ(shortRow.code, 7);
  EXPECT_EQ(view(shortRow.name), std::string(60, ' '));
}

TEST(RouteRecord, TakesTheFiftyEightByteFieldAndTwoBlanks) {
  // Different first and last letters reveal a field taken one column too early, too late or too
  // short.
  std::string field(58, 'N');
  field.front() = 'A';
  field.back() = 'Z';
  // The text before the field is 18 columns, so the name fills columns 19-76 and the XY after it
  // must not replace the two added blanks.
  RecordReader reader =
      readerOver(row("RT   11000100  0 3" + field + "XY beyond column 76") + row("RT 12"));
  std::optional<RouteRecord> full = readRouteRecord(reader);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->code, 11000100);
  EXPECT_EQ(full->kind, 3);
  EXPECT_EQ(view(full->name), field + "  ");
  std::optional<RouteRecord> shortRow = readRouteRecord(reader);
  ASSERT_TRUE(shortRow.has_value());
  EXPECT_EQ(shortRow->code, 12);
  EXPECT_EQ(shortRow->kind, 0);
  EXPECT_EQ(view(shortRow->name), std::string(60, ' '));
  EXPECT_FALSE(readRouteRecord(reader).has_value());  // the end of the file is no failure
}

TEST(HeaderRow, GivesTheCountsByPosition) {
  // 91 and 96 stand in the first and sixth positions, which no count uses. They are unlike the
  // other values, so a count taken from the wrong position shows up at once.
  RecordReader reader = readerOver(row("91 2 3 4 5 96 7"));
  HeaderCounts counts;
  readHeader(reader, counts);
  EXPECT_EQ(counts.nodeRows, 2);
  EXPECT_EQ(counts.linkRows, 3);
  EXPECT_EQ(counts.lineRows, 4);
  EXPECT_EQ(counts.stationCount, 5);
  EXPECT_EQ(counts.routeCount, 7);
}

TEST(SkipRows, ConsumesRowsWhateverTheyHold) {
  // Four rows: an empty one, one of 300 columns, one that is no list of integers, and an empty one
  // that ends in a bare line feed.
  std::string rows = row("") + row(std::string(300, 'x')) + row("1.5, not numbers\t") + "\n";
  struct Case {
    const char* name;
    int64_t count;
    std::string next;
  };
  const Case cases[] = {
      {"none for 0", 0, ""},
      {"none for a negative count", -4, ""},
      {"one", 1, std::string(300, 'x')},
      {"four, the last an empty row", 4, "NEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader = readerOver(rows + row("NEXT"));
    skipRows(reader, c.count);
    // The next row tells how many were skipped: the empty first row for none, the row of x for
    // one, and the appended row for four.
    EXPECT_EQ(reader.readRow(), c.next);
  }
  RecordReader shortFile = readerOver(rows);
  EXPECT_EQ(failureOf([&] { skipRows(shortFile, 5); }), kEndOfFile);
}

// --- The running row count that ends the link and line sections --------------------------

TEST(SectionExtent, AddsTheHeaderRowAndTheItemRowsTruncatingTowardZero) {
  struct Case {
    int32_t items;
    int64_t added;
  };
  // Each added value is 2 + (items - 1) / 5 with the division cut toward zero: 6 items give 2 + 1
  // = 3, -3 gives 2 + 0 = 2 and -4 gives 2 - 1 = 1. Rounding down instead would give 1 for 0
  // items. For the smallest int32, items - 1 doesn't fit 32 bits, so its row also covers overflow.
  const Case cases[] = {{0, 2},  {1, 2},   {5, 2},    {6, 3},
                        {7, 3},  {10, 3},  {11, 4},   {500, 101},
                        {-1, 2}, {-3, 2},  {-4, 1},   {-8, 1},
                        {-9, 0}, {-13, 0}, {-14, -1}, {-2147483647 - 1, -429496727}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    // The record completes a section of exactly the rows it adds, and not one of a row more.
    SectionExtent exact(static_cast<int32_t>(c.added));
    exact.addRecord(c.items);
    EXPECT_TRUE(exact.isComplete());
    // isComplete only tells whether the end has been reached, so one section can't show the exact
    // count. Complete at added rows and incomplete at added + 1 together pin it down.
    SectionExtent longer(static_cast<int32_t>(c.added + 1));
    longer.addRecord(c.items);
    EXPECT_FALSE(longer.isComplete());
  }
}

TEST(SectionExtent, EndsAtTheRecordThatReachesTheRows) {
  SectionExtent exact(5);  // 7 points (3 rows), then 0 points (2 rows)
  exact.addRecord(7);
  EXPECT_FALSE(exact.isComplete());
  exact.addRecord(0);
  EXPECT_TRUE(exact.isComplete());

  // Three points add 2 rows to a section of 1. Completion therefore means reached or passed; a
  // test for equality would miss the end and go on reading records from the next section.
  SectionExtent past(1);  // the first record runs past the section's one row
  past.addRecord(3);
  EXPECT_TRUE(past.isComplete());
}

}  // namespace
}  // namespace railconv
