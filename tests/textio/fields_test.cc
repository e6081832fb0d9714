/*
 * Checks how integer and character fields are cut from fixed columns of a row, from single fields
 * up to groups that run over several rows. Case tables drive readIntField and readCharField, which
 * hand back the column where the next field starts. The FieldCursor tests rely on that column
 * being carried from read to read, and on an invalid integer ending the run with a failure that
 * runToOutcome captures. In the group tests readRepeatedGroups takes rows from the reader itself,
 * and a further readRow shows where it stopped.
 */
#include "textio/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "textio/grouped_fields.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// The unit number and path are fixed here because the failure tests compare against 10 and this
// path. The text may lack its last row end: the invalid-integer cases pass bare rows.
RecordReader readerOver(std::string text) {
  return RecordReader(std::make_unique<StringSource>(std::move(text)),
                      UnitId{10, "/data/rail.txt"});
}

struct IntFieldCase {
  const char* name;
  std::string row;
  size_t column;
  size_t width;
  // Sets the range the value must fit: 2147483648 is invalid for int32 and valid for int64.
  IntTarget target;
  std::optional<int64_t> value;  // empty: the field is invalid
  // Normally column + width, even past the row's end. A comma inside the field moves it to the
  // column after the comma: in "  7 ,99" the comma is at column 4, so the next field starts at 5
  // and not at 6.
  size_t nextColumn;
};

TEST(ReadIntField, ReadsTheFieldByTheRules) {
  const IntTarget i32 = IntTarget::int32;
  const IntTarget i64 = IntTarget::int64;
  const std::vector<IntFieldCase> cases = {
      {"right-aligned digits", "    12", 0, 6, i32, 12, 6},
      {"blank between digits", "  1 2 ", 0, 6, i32, 12, 6},
      {"trailing blanks", "5  ", 0, 3, i32, 5, 3},
      {"all blanks", "      ", 0, 6, i32, 0, 6},
      {"minus then blanks then digit", "  -  5", 0, 6, i32, -5, 6},
      {"plus sign", "    +7", 0, 6, i32, 7, 6},
      {"sign only", "  -   ", 0, 6, i32, 0, 6},
      {"plus only", "+", 0, 6, i32, 0, 6},
      {"minus zero", "    -0", 0, 6, i32, 0, 6},
      {"leading zeros beyond 20 digits", "000000000000000000000000012", 0, 27, i64, 12, 27},
      {"sign after digits", " 12-  ", 0, 6, i32, std::nullopt, 6},
      {"sign after digit and blank", " 1 +  ", 0, 6, i32, std::nullopt, 6},
      {"second sign", "  +-5 ", 0, 6, i32, std::nullopt, 6},
      {"doubled minus", "  --5 ", 0, 6, i32, std::nullopt, 6},
      {"point", " 1.5  ", 0, 6, i32, std::nullopt, 6},
      {"letter", "  12a ", 0, 6, i32, std::nullopt, 6},
      {"leading tab", "\t   12", 0, 6, i32, std::nullopt, 6},
      {"tab between digits", "  1\t2 ", 0, 6, i32, std::nullopt, 6},
      {"trailing tab", "   12\t", 0, 6, i32, std::nullopt, 6},
      {"tab only", "\t", 0, 6, i32, std::nullopt, 6},
      // Comma rule: the field ends before the comma; the next field starts after it.
      {"comma ends the field", "12,34567890", 0, 6, i32, 12, 3},
      {"comma at the field start", ",12345", 0, 6, i32, 0, 1},
      {"comma after blanks", "  7 ,99", 0, 6, i32, 7, 5},
      {"comma just beyond the field", "123456,", 0, 6, i32, 123456, 6},
      {"comma in a later field start", "12,34567890", 3, 6, i32, 345678, 9},
      {"comma after a sign", " -,5", 0, 6, i32, 0, 3},
      // Bytes beyond the row's end are blanks.
      {"field wholly beyond the row", "12", 5, 3, i32, 0, 8},
      {"field starting at the row end", "12", 2, 3, i32, 0, 5},
      {"field partly beyond the row", "12345", 3, 6, i32, 45, 9},
      {"empty row", "", 0, 10, i64, 0, 10},
      // 32-bit target.
      {"int32 max", "2147483647", 0, 10, i32, 2147483647, 10},
      {"int32 max plus one", "2147483648", 0, 10, i32, std::nullopt, 10},
      {"int32 min", "-2147483648", 0, 11, i32, -2147483648LL, 11},
      {"int32 min minus one", "-2147483649", 0, 11, i32, std::nullopt, 11},
      // 64-bit target.
      {"int32 max plus one into 64 bits", "2147483648", 0, 10, i64, 2147483648LL, 10},
      {"int32 min minus one into 64 bits", "-2147483649", 0, 11, i64, -2147483649LL, 11},
      {"int64 max", "9223372036854775807", 0, 19, i64, kInt64Max, 19},
      {"int64 max plus one", "9223372036854775808", 0, 19, i64, std::nullopt, 19},
      {"int64 min", "-9223372036854775808", 0, 20, i64, kInt64Min, 20},
      {"int64 min minus one", "-9223372036854775809", 0, 20, i64, std::nullopt, 20},
      {"uint64 max", "18446744073709551615", 0, 20, i64, std::nullopt, 20},
      {"minus uint64 max", "-18446744073709551615", 0, 21, i64, std::nullopt, 21},
      // 2^64 + 1 wraps to 1 if the accumulation is not checked.
      {"beyond 64 bits, wraps to 1", "18446744073709551617", 0, 20, i64, std::nullopt, 20},
      {"minus beyond 64 bits", "-18446744073709551617", 0, 21, i64, std::nullopt, 21},
      {"2^64 into 32 bits", "18446744073709551616", 0, 20, i32, std::nullopt, 20},
      {"spaced int64 min", "-9 223 372 036 854 775 808", 0, 26, i64, kInt64Min, 26},
  };
  for (const IntFieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    IntFieldRead read = readIntField(c.row, c.column, c.width, c.target);
    EXPECT_EQ(read.value, c.value);
    // Checked for invalid fields too: " 12-  " has no value, yet the next column is still 6.
    EXPECT_EQ(read.nextColumn, c.nextColumn);
  }
}

struct CharFieldCase {
  const char* name;
  std::string row;
  size_t column;
  size_t width;
  // Size of the receiving variable, independent of the field width. A narrower field is padded
  // with blanks on the right. A wider one gives its last `length` columns: width 5 into length 3
  // skips two columns, so "abcdefgh" gives "cde" and "abcd" gives "cd " with a blank from beyond
  // the row.
  size_t length;
  std::string expected;
};

TEST(ReadCharField, FillsTheWholeVariable) {
  const std::string sixty(60, 'n');
  const std::string fiftyEightThenMore = std::string(58, 'm') + "XY";
  const std::vector<CharFieldCase> cases = {
      {"narrower field padded", "abc", 0, 3, 5, "abc  "},
      {"narrower field from a longer row", "abcdefgh", 2, 3, 5, "cde  "},
      {"equal width", "abcde", 0, 5, 5, "abcde"},
      {"wider field gives its rightmost bytes", "abcdefgh", 0, 5, 3, "cde"},
      {"wider field partly beyond the row", "ab", 0, 5, 3, "   "},
      {"wider field ending just past the row", "abcd", 0, 5, 3, "cd "},
      {"short row padded", "ab", 0, 5, 5, "ab   "},
      {"field wholly beyond the row", "ab", 4, 3, 3, "   "},
      {"no comma rule", "a,b,c", 0, 5, 5, "a,b,c"},
      {"blanks and tabs kept", " \tx ", 0, 4, 4, " \tx "},
      {"A80 of a 60-byte row", sixty, 0, 80, 80, sixty + std::string(20, ' ')},
      {"A58 into a 60-byte name", fiftyEightThenMore, 0, 58, 60, std::string(58, 'm') + "  "},
      {"A60 into a 60-byte name", fiftyEightThenMore, 0, 60, 60, fiftyEightThenMore},
      // The field takes exactly the bytes of its columns, even half of a double-byte
      // character: "\x93\x8C\x8B\x9E" is 東京.
      {"edge inside a double-byte character", "\x93\x8C\x8B\x9E", 0, 3, 4, "\x93\x8C\x8B "},
      {"starting inside a double-byte character", "\x93\x8C\x8B\x9E", 1, 3, 3, "\x8C\x8B\x9E"},
  };
  for (const CharFieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with a byte that no expected text contains, so a position left unwritten shows up in
    // the comparison.
    std::string target(c.length, '#');
    size_t next = readCharField(c.row, c.column, c.width, target);
    EXPECT_EQ(target, c.expected);
    // Character fields have no comma rule, so the next column depends on the width alone: column 4
    // and width 3 give 7 even over the two-byte row "ab".
    EXPECT_EQ(next, c.column + c.width);
  }
}

// The first read stops at the comma in column 2, so the second covers columns 3 to 8 and gives
// 345678. The third starts at 9, finds "90" and takes the missing columns as blanks. The fourth
// starts at 15, wholly beyond the row, and gives 0.
TEST(FieldCursor, CommaMovesTheNextFieldStart) {
  RecordReader reader = readerOver("12,34567890\n");
  FieldCursor cursor(reader.readRow(), reader);
  EXPECT_EQ(cursor.readInt32(6), 12);
  EXPECT_EQ(cursor.readInt32(6), 345678);
  EXPECT_EQ(cursor.readInt32(6), 90);
  EXPECT_EQ(cursor.readInt32(6), 0);
}

TEST(FieldCursor, MixedLayoutOverAShortRow) {
  // A 20-byte row read with a layout reaching column 45: later fields read as 0 or blanks.
  RecordReader reader = readerOver("  12345 7 -3 \x93\x8C\x8B\x9Exyz\n");
  FieldCursor cursor(reader.readRow(), reader);
  // The three integers take 7, 2 and 3 columns and end at column 12. The skipped blank then puts
  // the name at column 13.
  EXPECT_EQ(cursor.readInt64(7), 12345);
  EXPECT_EQ(cursor.readInt32(2), 7);
  EXPECT_EQ(cursor.readInt32(3), -3);
  cursor.skipChars(1);
  std::string name(6, '#');
  cursor.readChars(6, name);
  EXPECT_EQ(name, "\x93\x8C\x8B\x9Exy");
  // Passes the "z" in column 19. The cursor then stands at 20, the length of the row, so both
  // integers below lie wholly beyond it and read as 0.
  cursor.skipChars(1);
  EXPECT_EQ(cursor.readInt32(8), 0);
  EXPECT_EQ(cursor.readInt64(10), 0);
}

TEST(FieldCursor, InvalidIntegerStopsTheRunOnTheRowsUnit) {
  struct Case {
    const char* name;
    const char* row;
    // Selects the 64-bit read over 20 columns. The 19-digit row needs them to be seen whole, and
    // its value is above the int64 maximum of 9223372036854775807.
    bool wide;
  };
  const Case cases[] = {
      {"sign after digit", " 12-  ", false},
      {"point", " 1.5  ", false},
      {"tab", "  \t 12", false},
      {"beyond 32 bits", "2147483648", false},
      {"beyond 64 bits", "9999999999999999999", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader = readerOver(c.row);
    // The cursor gets the reader as well as the row, and the failure checked below must name that
    // reader's unit and path.
    FieldCursor cursor(reader.readRow(), reader);
    std::optional<RunFailure> failure = runToOutcome([&] {
                                          if (c.wide) {
                                            cursor.readInt64(20);
                                          } else {
                                            cursor.readInt32(10);
                                          }
                                        }).failure;
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), kConversionError);
    EXPECT_EQ(failure->unit(), 10);
    EXPECT_EQ(failure->path(), "/data/rail.txt");
  }
}

struct GroupCase {
  const char* name;
  int64_t count;
  // The count divided by five and rounded up, but at least 1: twelve pairs take three rows, while
  // zero and negative counts still use up one.
  size_t rowsConsumed;
};

TEST(RepeatedGroups, PairsFiveToARowOverAsManyRowsAsNeeded) {
  // Every row holds five full pairs and then bytes that are no integer: they must never be
  // read. Pair k of the file is (k, -k).
  std::string text;
  int64_t pair = 0;
  for (int row = 0; row < 4; ++row) {
    for (int g = 0; g < 5; ++g) {
      ++pair;
      char fields[48];
      // Each number is right-aligned in eight columns, matching the two readInt64(8) calls in the
      // callback. No value here needs more than three characters, so the fields never run into
      // each other.
      std::snprintf(fields, sizeof fields, "%8lld%8lld", static_cast<long long>(pair),
                    static_cast<long long>(-pair));
      text += fields;
    }
    // Five pairs of 16 bytes, these 8 bytes and the row end make 89 bytes a row, the step used
    // below to find a row in the text. Changing this tail means changing that number.
    text += "  junk.x\n";
  }
  text += "NEXT\n";
  const GroupCase cases[] = {
      {"twelve pairs", 12, 3}, {"one pair", 1, 1},        {"exactly five", 5, 1},
      {"six pairs", 6, 2},     {"exactly ten", 10, 2},    {"twenty pairs", 20, 4},
      {"count zero", 0, 1},    {"negative count", -3, 1},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader = readerOver(text);
    std::vector<std::pair<int64_t, int64_t>> pairs;
    readRepeatedGroups(reader, c.count, 5, [&](FieldCursor& cursor, int64_t index) {
      // The index must count through all rows from 0, not start again on each row: the first pair
      // of the second row has index 5.
      EXPECT_EQ(index, static_cast<int64_t>(pairs.size()));
      int64_t a = cursor.readInt64(8);
      int64_t b = cursor.readInt64(8);
      pairs.emplace_back(a, b);
    });
    // A negative count must give no groups, so it is compared as 0 and not cast to a huge size.
    ASSERT_EQ(pairs.size(), static_cast<size_t>(c.count > 0 ? c.count : 0));
    for (size_t k = 0; k < pairs.size(); ++k) {
      EXPECT_EQ(pairs[k].first, static_cast<int64_t>(k + 1));
      EXPECT_EQ(pairs[k].second, -static_cast<int64_t>(k + 1));
    }
    // The next read starts on the row after the last one used.
    std::string_view next = reader.readRow();
    // Twelve pairs use three rows, so the next row starts at byte 3 * 89 = 267 and opens with pair
    // 16. Only twenty pairs use all four numbered rows and leave "NEXT" to be read.
    if (c.rowsConsumed < 4) {
      EXPECT_EQ(next.substr(0, 16), text.substr(c.rowsConsumed * 89, 16));
    } else {
      EXPECT_EQ(next, "NEXT");
    }
  }
}

TEST(RepeatedGroups, TriplesOfTheSecondLayout) {
  // 5(I6,I6,I2): seven triples over two rows.
  std::string first;
  // Each pass appends 14 columns, for example "    11   -10 1", so the first row holds exactly
  // five triples.
  for (int g = 1; g <= 5; ++g) first += "    " + std::to_string(10 + g) + "   -" + "10" + " 1";
  RecordReader reader = readerOver(first + "\n    16    17 0    18    19 1 99\nNEXT\n");
  std::vector<int32_t> values;
  // Five triples come from the first row and two from the second. The " 99" after those two must
  // stay unread, and the following row must still be "NEXT".
  readRepeatedGroups(reader, 7, 5, [&](FieldCursor& cursor, int64_t) {
    values.push_back(cursor.readInt32(6));
    values.push_back(cursor.readInt32(6));
    values.push_back(cursor.readInt32(2));
  });
  const std::vector<int32_t> expected = {11, -10, 1,   12, -10, 1,  13, -10, 1,  14, -10,
                                         1,  15,  -10, 1,  16,  17, 0,  18,  19, 1};
  EXPECT_EQ(values, expected);
  EXPECT_EQ(reader.readRow(), "NEXT");
}

TEST(RepeatedGroups, RunningOutOfRowsIsEndOfFile) {
  // The row holds only two pairs, but that is not the failure: pairs three to five lie beyond its
  // end and read as zeros. The sixth pair needs a second row, and there is none.
  RecordReader reader = readerOver("       1       2       3       4\n");
  std::optional<RunFailure> failure =
      runToOutcome([&] {
        readRepeatedGroups(reader, 6, 5, [](FieldCursor& cursor, int64_t) {
          cursor.readInt64(8);
          cursor.readInt64(8);
        });
      }).failure;
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->number(), kEndOfFile);
  EXPECT_EQ(failure->unit(), 10);
}

// A row is taken before the count matters, so an empty file ends the run even when no group is
// wanted.
TEST(RepeatedGroups, CountZeroStillNeedsARow) {
  RecordReader reader = readerOver("");
  std::optional<RunFailure> failure =
      runToOutcome([&] { readRepeatedGroups(reader, 0, 5, [](FieldCursor&, int64_t) {}); }).failure;
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->number(), kEndOfFile);
}

}  // namespace
}  // namespace railconv
