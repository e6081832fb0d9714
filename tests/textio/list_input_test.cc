/*
 * Checks the reading of free-form values: separators, nulls, repeat counts, quotes and the slash
 * that ends a read. A case wraps its rows in a RecordReader and hands readListValues a list of
 * targets that point into local variables. The header and title tables fill these variables with
 * recognisable values first, so a target the read skipped can be told from one it set. Successful
 * cases then read one more row to prove where the next read starts. The last test calls
 * parseListInteger on single tokens, without a reader.
 */
#include "textio/list_input.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "textio/run_failure.h"

namespace railconv {
namespace {

// Every input ends with this row, so a case shows where the next read would start.
constexpr const char* kNextRow = "NEXT ROW";

RecordReader readerOver(const std::string& rows) {
  return RecordReader(std::make_unique<StringSource>(rows), UnitId{10, "/data/rail.txt"});
}

// Header values not set by the read keep these.
constexpr int32_t K1 = -101, K2 = -102, K3 = -103, K4 = -104, K5 = -105, K6 = -106, K7 = -107;
// No row in the header table yields these numbers, so a kept value cannot be mistaken for one that
// was read.
constexpr std::array<int32_t, 7> kKept = {K1, K2, K3, K4, K5, K6, K7};

// Seven integers read by one call. Where failure is set, values stays unused and only the failure
// is compared.
struct HeaderCase {
  const char* name;
  std::string rows;               // kNextRow is appended as one more row
  std::array<int32_t, 7> values;  // when the read succeeds
  std::optional<int> failure;     // the failure number when it stops the run
};

void checkHeader(const HeaderCase& c) {
  SCOPED_TRACE(c.name);
  // The row appended here stays unread when a case succeeds; a case that needs more values than
  // its rows hold would take it in and fail on NEXT.
  RecordReader reader = readerOver(c.rows + kNextRow + "\n");
  std::array<int32_t, 7> header = kKept;
  std::vector<ListTarget> targets;
  // The targets point at the elements of header, so the loop variable must be a reference; a copy
  // would leave header unset and the pointers dangling.
  for (int32_t& value : header) targets.emplace_back(&value);
  std::optional<RunFailure> failure =
      runToOutcome([&] { readListValues(reader, targets); }).failure;
  if (c.failure) {
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), *c.failure);
    EXPECT_EQ(failure->unit(), 10);
    EXPECT_EQ(failure->path(), "/data/rail.txt");
    // After a failure neither the partly filled header nor the reader's position is checked.
    return;
  }
  ASSERT_FALSE(failure.has_value()) << failure->line();
  EXPECT_EQ(header, c.values);
  // Also shows that the read drops the rest of its last row, as with the 8 x.y 'q after seven
  // values.
  EXPECT_EQ(reader.readRowOrEnd(), std::optional<std::string_view>(kNextRow));
}

TEST(ReadListValues, HeaderSeparatorsAndRows) {
  // A null keeps its target: in "1 2,\n,4 5 6 7" the first comma separates and the second, with
  // just a row end before it, is the null for K3. In "1 10*4 x" the 4 fills the six targets left,
  // the other four repeats are dropped and x is never converted. Truncation comes before the range
  // check, so 2147483647.9 fits while 2147483648 does not. 1e-400 becomes 0, but 1e400 fails. The
  // int32 minimum is written -2147483647 - 1 because 2147483648 by itself does not fit an int.
  const HeaderCase cases[] = {
      {"blank separated", "1 2 3 4 5 6 7\n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"leading and repeated blanks", "   1  2   3 4 5 6      7   \n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"commas with blanks around", "1, 2 ,3 , 4,5,6,7\n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"rest of the row ignored", "1 2 3 4 5 6 7 8 x.y 'q\n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"five then two", "1 2 3 4 5\n6 7 99\n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"one per row", "1\n2\n3\n4\n5\n6\n7\n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"rows without values passed over", "\n   \n1 2\n\n3 4 5 6 7\n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"CR LF rows", "1 2 3\r\n4 5 6 7\r\n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"signs",
       "+1 -2 +0 -0 3 -2147483648 2147483647\n",
       {1, -2, 0, 0, 3, -2147483647 - 1, 2147483647},
       {}},
      {"leading zeros",
       "007 0000000000002147483647 0 0 0 0 0\n",
       {7, 2147483647, 0, 0, 0, 0, 0},
       {}},
      // Null values: a comma with only blanks and row ends before it since the start or
      // since the previous comma. A comma after a row end that follows a value separates.
      {"null between commas", "1,,3,4,5,6,7\n", {1, K2, 3, 4, 5, 6, 7}, {}},
      {"null between spaced commas", "1, , 3,4,5,6,7\n", {1, K2, 3, 4, 5, 6, 7}, {}},
      {"null at the start", ",2,3,4,5,6,7\n", {K1, 2, 3, 4, 5, 6, 7}, {}},
      {"blank then comma at the start", "  ,2,3,4,5,6,7\n", {K1, 2, 3, 4, 5, 6, 7}, {}},
      {"three nulls", "1,,,,5,6,7\n", {1, K2, K3, K4, 5, 6, 7}, {}},
      {"trailing null", "1,2,3,4,5,6,,\n", {1, 2, 3, 4, 5, 6, K7}, {}},
      {"comma after a row end that follows a value",
       "1 2\n,3 4 5 6 7\n",
       {1, 2, 3, 4, 5, 6, 7},
       {}},
      {"comma after a row end after a value and blanks",
       "1 2   \n  , 3 4 5 6 7\n",
       {1, 2, 3, 4, 5, 6, 7},
       {}},
      {"comma ending a row then a comma", "1 2,\n,4 5 6 7\n", {1, 2, K3, 4, 5, 6, 7}, {}},
      {"comma ending a row then a value", "1 2,\n3 4 5 6 7\n", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"null over an empty row", "1,\n\n,3 4 5 6 7\n", {1, K2, 3, 4, 5, 6, 7}, {}},
      {"null in the first row of the read", ",\n2 3 4 5 6 7\n", {K1, 2, 3, 4, 5, 6, 7}, {}},
      // A slash ends the read; the rest of its row is ignored.
      {"slash after values", "1 2 3/ 4 5\n", {1, 2, 3, K4, K5, K6, K7}, {}},
      {"slash after a blank", "1 2 3 / 4 5\n", {1, 2, 3, K4, K5, K6, K7}, {}},
      {"slash at the start", "/ 1 2\n", kKept, {}},
      {"slash after a comma", "1,/\n", {1, K2, K3, K4, K5, K6, K7}, {}},
      {"slash on the next row", "1 2 3\n/\n", {1, 2, 3, K4, K5, K6, K7}, {}},
      // Repeat forms.
      {"repeated value", "3*5 6 7 8 9\n", {5, 5, 5, 6, 7, 8, 9}, {}},
      {"repeat of every target", "7*0\n", {0, 0, 0, 0, 0, 0, 0}, {}},
      {"repeats past the last target dropped", "1 10*4 x\n", {1, 4, 4, 4, 4, 4, 4}, {}},
      {"one repeat", "1*8 2 3 4 5 6 7\n", {8, 2, 3, 4, 5, 6, 7}, {}},
      {"repeat of a negative value", "2*-3 5*1\n", {-3, -3, 1, 1, 1, 1, 1}, {}},
      {"null repeats", "2* 3 4 5 6 7\n", {K1, K2, 3, 4, 5, 6, 7}, {}},
      {"null repeats then a comma", "1 3*, 5 6 7\n", {1, K2, K3, K4, 5, 6, 7}, {}},
      {"null repeats past the end", "1 2 9*\n", {1, 2, K3, K4, K5, K6, K7}, {}},
      {"zero repeat is no repeat form", "0*5 1 2 3 4 5 6 7\n", {}, kConversionError},
      {"repeat of a bad value", "2*x 1 2 3 4 5\n", {}, kConversionError},
      {"star without count", "*5 1 2 3 4 5 6\n", {}, kConversionError},
      // Values written with a point or an exponent are truncated toward zero.
      {"points", "12.0 -3.9 3.99 .5 -.5 5. -7.\n", {12, -3, 3, 0, 0, 5, -7}, {}},
      {"exponents",
       "2.5e1 1.5D2 -7.9d0 1E3 4e+2 25e-1 -1.9E0\n",
       {25, 150, -7, 1000, 400, 2, -1},
       {}},
      {"truncated to the 32-bit edges",
       "2147483647.9 -2147483648.9 0 0 0 0 0\n",
       {2147483647, -2147483647 - 1, 0, 0, 0, 0, 0},
       {}},
      {"tiny exponent", "1e-400 0 0 0 0 0 0\n", {0, 0, 0, 0, 0, 0, 0}, {}},
      {"repeat of a real", "7*2.7\n", {2, 2, 2, 2, 2, 2, 2}, {}},
      // Values that are no number or do not fit 32 bits.
      {"beyond 32 bits", "2147483648 0 0 0 0 0 0\n", {}, kConversionError},
      {"below 32 bits", "-2147483649 0 0 0 0 0 0\n", {}, kConversionError},
      {"far beyond 64 bits", "99999999999999999999999 0 0 0 0 0 0\n", {}, kConversionError},
      {"real beyond 32 bits", "2.2e9 0 0 0 0 0 0\n", {}, kConversionError},
      {"real below 32 bits", "-2147483649.0 0 0 0 0 0 0\n", {}, kConversionError},
      {"exponent beyond double range", "1e400 0 0 0 0 0 0\n", {}, kConversionError},
      {"inf", "inf 0 0 0 0 0 0\n", {}, kConversionError},
      {"infinity", "-Infinity 0 0 0 0 0 0\n", {}, kConversionError},
      {"nan", "nan 0 0 0 0 0 0\n", {}, kConversionError},
      {"hex", "0x10 0 0 0 0 0 0\n", {}, kConversionError},
      {"hex float", "0x1p3 0 0 0 0 0 0\n", {}, kConversionError},
      {"exponent without digits", "1e 0 0 0 0 0 0\n", {}, kConversionError},
      {"exponent sign without digits", "1e+ 0 0 0 0 0 0\n", {}, kConversionError},
      {"lone point", ". 0 0 0 0 0 0\n", {}, kConversionError},
      {"lone sign", "- 0 0 0 0 0 0\n", {}, kConversionError},
      {"word", "abc 0 0 0 0 0 0\n", {}, kConversionError},
      {"sign inside", "1-2 0 0 0 0 0 0\n", {}, kConversionError},
      {"tab is an ordinary byte", "1\t2 0 0 0 0 0 0\n", {}, kConversionError},
      {"leading tab", "\t1 2 3 4 5 6 7\n", {}, kConversionError},
      {"apostrophe-quoted number", "'5' 1 2 3 4 5 6\n", {}, kConversionError},
      {"quotation-marked number", "1 \"5\" 2 3 4 5 6\n", {}, kConversionError},
      {"bad value on the second row", "1 2 3 4 5\n6 x\n", {}, kConversionError},
  };
  for (const HeaderCase& c : cases) checkHeader(c);
}

TEST(ReadListValues, HeaderEndOfFile) {
  // Without the closing row: the unit ends before the seventh value.
  for (const char* rows : {"", "\n\n", "1 2 3 4 5 6", "1 2 3\n4 5 6\n", "1,2,3,4,5,6,"}) {
    // With six values and no closing row the read goes on looking for a seventh. That holds after
    // "6," too: one comma merely separates, whereas the "6,," of the table above makes the seventh
    // value null.
    SCOPED_TRACE(rows);
    RecordReader reader = readerOver(rows);
    std::array<int32_t, 7> header{};
    std::vector<ListTarget> targets;
    for (int32_t& value : header) targets.emplace_back(&value);
    std::optional<RunFailure> failure =
        runToOutcome([&] { readListValues(reader, targets); }).failure;
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), kEndOfFile);
    EXPECT_EQ(failure->unit(), 10);
  }
}

// The row after each title begins with a mark, so a closing mark at the end of a row is
// seen not to pair with it.
constexpr const char* kTitleNextRow = "'next row'";

// One character value read into a 120-byte variable. Exactly one of title and failure is set:
// title gives the text that is then blank-padded, failure the expected number.
struct TitleCase {
  const char* name;
  std::string rows;                  // kTitleNextRow is appended as one more row
  std::optional<std::string> title;  // the text before the padding; empty: failure
  std::optional<int> failure;
};

TEST(ReadListValues, Title) {
  // A null, a slash or a null repeat must leave these 120 marks as they are.
  const std::string kept(120, '#');
  const std::string x130(130, 'x');
  // An unquoted value ends at a blank, comma, slash or row end. A quoted one runs on over row
  // ends, which add nothing to it, so three rows give "abc"; a doubled mark inside stands for one
  // mark, but only within a row. After a repeat count a mark is an ordinary byte, so "2*'a b'"
  // gives 'a. In "0*5" the zero is no repeat count and the three bytes are taken as text.
  const TitleCase cases[] = {
      {"up to the first blank", "RAIL DATA 2020\n", "RAIL", {}},
      {"leading blanks skipped", "   Title text\n", "Title", {}},
      {"blank rows passed over", "\n     \n\r\nSecond try\n", "Second", {}},
      {"ends at a comma", "abc,def\n", "abc", {}},
      {"ends at a slash", "abc/def\n", "abc", {}},
      {"tab is part of the value", "a\tb c\n", "a\tb", {}},
      {"CR LF row", "abc\r\n", "abc", {}},
      {"apostrophe inside a word", "ab'cd ef\n", "ab'cd", {}},
      {"cut to the variable", x130 + "\n", x130.substr(0, 120), {}},
      // 鉄道 in Shift-JIS, then a full-width space (0x81 0x40), which is no separator.
      {"Shift-JIS bytes",
       "\x93\x53\x93\xB9\x81\x40\x83\x66 x\n",
       "\x93\x53\x93\xB9\x81\x40\x83\x66",
       {}},
      {"repeat form", "3*abc\n", "abc", {}},
      {"zero repeat is plain text", "0*5\n", "0*5", {}},
      {"no quotes after a repeat count", "2*'a b'\n", "'a", {}},
      {"null value keeps the variable", ",abc\n", kept, {}},
      {"slash keeps the variable", "/abc\n", kept, {}},
      {"null repeat keeps the variable", "1* abc\n", kept, {}},
      // Quoted values.
      {"apostrophes", "'Rail data 2020' x\n", "Rail data 2020", {}},
      {"quotation marks", "\"Rail, data/2020\"\n", "Rail, data/2020", {}},
      {"doubled apostrophe", "'it''s here'\n", "it's here", {}},
      {"doubled quotation mark", "\"say \"\"hi\"\"\"\n", "say \"hi\"", {}},
      {"the other mark is plain", "'say \"hi\"'\n", "say \"hi\"", {}},
      {"empty quoted value", "'' x\n", "", {}},
      {"mark at the end of a row closes", "'abc'\n", "abc", {}},
      {"over two rows", "'Rail\n data'\n", "Rail data", {}},
      {"over three rows", "'a\nb\r\nc' x\n", "abc", {}},
      {"row end inside a doubled mark pair's string", "'ab''\ncd'\n", "ab'cd", {}},
      {"quoted after blank rows", "\n  'a b'\n", "a b", {}},
      {"unclosed quote", "'abc\n", {}, kEndOfFile},
      {"empty file", "", {}, kEndOfFile},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Failure cases run to the end of the text without the extra row. Its leading mark would close
    // the open quote of 'abc and turn that case into a success, and the empty file would get a
    // title.
    bool closeQuotedFile = c.failure.has_value();
    RecordReader reader = readerOver(closeQuotedFile ? c.rows : c.rows + kTitleNextRow + "\n");
    std::string title = kept;
    // The span covers the string's own buffer, so the read writes in place and the length stays
    // 120.
    const ListTarget targets[] = {std::span<char>(title)};
    std::optional<RunFailure> failure =
        runToOutcome([&] { readListValues(reader, targets); }).failure;
    if (c.failure) {
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->number(), *c.failure);
      continue;
    }
    ASSERT_FALSE(failure.has_value()) << failure->line();
    std::string expected = *c.title;
    expected.resize(120, ' ');
    EXPECT_EQ(title, expected);
    EXPECT_EQ(reader.readRowOrEnd(), std::optional<std::string_view>(kTitleNextRow));
  }
}

// Two reads follow each other on one reader. The title takes Kanto and drops "2K network"; if the
// rest of that row stayed for the header, 2K would stop the run as no number. The header then
// gathers five values from one row and two from the next.
TEST(ReadListValues, TitleThenHeaderAsTheFileBegins) {
  RecordReader reader = readerOver(
      "\n"
      "Kanto 2K network\r\n"
      "  100  200  3  4  5\r\n"
      "  6  7\r\n"
      "first node row\r\n");
  std::string title(120, '#');
  const ListTarget titleTarget[] = {std::span<char>(title)};
  readListValues(reader, titleTarget);
  std::array<int32_t, 7> header{};
  std::vector<ListTarget> headerTargets;
  for (int32_t& value : header) headerTargets.emplace_back(&value);
  readListValues(reader, headerTargets);
  EXPECT_EQ(title, "Kanto" + std::string(115, ' '));
  EXPECT_EQ(header, (std::array<int32_t, 7>{100, 200, 3, 4, 5, 6, 7}));
  // Neither the header's second row nor the carriage return of this one is left over.
  EXPECT_EQ(reader.readRow(), "first node row");
}

// Converts one token with no separators around it, which is why "1 " is refused. "5d-1" is 0.5 and
// truncates to 0; a second point or exponent makes the token invalid, and so does an empty token
// or a lone sign.
TEST(ParseListInteger, Tokens) {
  struct Case {
    const char* token;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"-2147483648", -2147483647 - 1},
      {"+2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-9.99", -9},
      {"1.9999999999999999999", 2},  // converted as a double first: 2.0
      {"5d-1", 0},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e5e5", std::nullopt},
      {"NaN", std::nullopt},
      {"1 ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(parseListInteger(c.token), c.value);
  }
}

}  // namespace
}  // namespace railconv
