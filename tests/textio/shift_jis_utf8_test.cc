#include "textio/shift_jis_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_text.h"

namespace railconv {
namespace {

const std::string kPrompt(test_text::kPrompt);
const std::string kPromptUtf8(test_text::kPromptUtf8);
const std::string kRouteName(test_text::kRouteName);
const std::string kRouteNameUtf8(test_text::kRouteNameUtf8);

std::string converted(const std::vector<std::string>& pieces, bool finish = true) {
  ShiftJisToUtf8 converter("?");
  EXPECT_TRUE(converter.usable());
  std::string out;
  for (const std::string& piece : pieces) converter.convert(piece, out);
  if (finish) converter.finish(out);
  return out;
}

TEST(ShiftJisToUtf8, ConvertsCharactersAndShowsWhatDoesNotConvertAsQuestionMarks) {
  struct Case {
    const char* name;
    std::string shiftJis;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"ASCII row with its row end", "LINK DATA:   14\r\n", "LINK DATA:   14\r\n"},
      {"backslash and tilde stay ASCII", "a\\b~c", "a\\b~c"},
      {"control bytes stay", std::string("\t\x00\x1B\x7F", 4), std::string("\t\x00\x1B\x7F", 4)},
      {"the prompt", kPrompt, kPromptUtf8},
      {"route name with JR prefix", kRouteName, kRouteNameUtf8},
      // （改）
      {"full-width parentheses", "\x81\x69\x89\xFC\x81\x6A",
       "\xEF\xBC\x88\xE6\x94\xB9\xEF\xBC\x89"},
      // 〜 is the wave dash U+301C, not the full-width tilde U+FF5E
      {"wave dash", "\x81\x60", "\xE3\x80\x9C"},
      // ‖ − ¢ £ ¬ keep their JIS meaning too
      {"other JIS symbols", "\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA",
       "\xE2\x80\x96\xE2\x88\x92\xC2\xA2\xC2\xA3\xC2\xAC"},
      // 　 (full-width space)
      {"full-width space", "\x81\x40", "\xE3\x80\x80"},
      // ｱ (half-width katakana, one byte)
      {"half-width katakana", "\xB1", "\xEF\xBD\xB1"},
      // ① (NEC row 13) and 髙 (IBM extension, both of its codes)
      {"Windows extension characters", "\x87\x40\xFB\xFC\xEE\xE0",
       "\xE2\x91\xA0\xE9\xAB\x99\xE9\xAB\x99"},
      {"bytes that stand for no character",
       "a\x80"
       "b\xA0"
       "c\xFD\xFE\xFF",
       "a?b?c???"},
      {"lead byte before a blank keeps the blank", "\x82 x", "? x"},
      {"lead byte before the row end", "\x82\r\n", "?\r\n"},
      // an unassigned pair is one character: its trail byte 0x40 is not shown as "@"
      {"unassigned pair",
       "\x85\x40"
       "A",
       "?A"},
      {"lead byte at the very end", "ab\x82", "ab?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(converted({c.shiftJis}), c.utf8);
  }
}

TEST(ShiftJisToUtf8, ACharacterSplitAcrossWritesConvertsAsIfWrittenWhole) {
  // A new-track-file row: two names with two-byte characters, lead and trail bytes alike.
  const std::string row = "    1     1 " + kRouteName + "    " + kRouteName + "    \r\n";
  const std::string whole = converted({row});
  ASSERT_EQ(whole, "    1     1 " + kRouteNameUtf8 + "    " + kRouteNameUtf8 + "    \r\n");
  for (size_t split = 0; split <= row.size(); ++split) {
    SCOPED_TRACE("split at byte " + std::to_string(split));
    EXPECT_EQ(converted({row.substr(0, split), row.substr(split)}), whole);
  }
  std::vector<std::string> bytes;
  for (char byte : row) bytes.emplace_back(1, byte);
  EXPECT_EQ(converted(bytes), whole);
}

TEST(ShiftJisToUtf8, ALeadByteWaitsForTheNextWriteAndNothingIsLost) {
  ShiftJisToUtf8 converter("?");
  std::string out;
  converter.convert("ab\x82", out);
  EXPECT_EQ(out, "ab");
  converter.convert("\x69", out);  // Ｊ
  EXPECT_EQ(out, "ab\xEF\xBC\xAA");
  converter.convert("\x81", out);
  converter.convert("\x60", out);  // 〜, whose table entry is not iconv's
  EXPECT_EQ(out, "ab\xEF\xBC\xAA\xE3\x80\x9C");
}

TEST(Utf8Text, AWholeTextEndsWithItsLastByteAndUsesItsRulesReplacement) {
  struct Case {
    const char* name;
    std::string shiftJis;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      // 路線台帳（改）.txt
      {"the ledger name",
       "\x98\x48\x90\xFC\x91\xE4\x92\xA0\x81\x69\x89\xFC\x81\x6A"
       ".txt",
       "\xE8\xB7\xAF\xE7\xB7\x9A\xE5\x8F\xB0\xE5\xB8\xB3\xEF\xBC\x88\xE6\x94\xB9\xEF\xBC\x89"
       ".txt"},
      {"plain ASCII", "station.pot", "station.pot"},
      {"bytes that stand for no character", "21a\x80\xA0\xFD\xFE\xFF.trk", "21a_____.trk"},
      {"lone lead byte before a blank and before the end", "21\x82 \x82", "21_ _"},
      {"lead byte before a byte that is no trail byte", "21\x82\x7F.trk", "21_\x7F.trk"},
      // 0x85 0x40 is a pair that code page 932 leaves undefined: one character, one "_"
      {"undefined pair", "21\x85\x40.trk", "21_.trk"},
      // 〜 keeps its JIS meaning in names as on the console
      {"JIS symbol", "\x81\x60", "\xE3\x80\x9C"},
      {"empty", "", ""},
  };
  Utf8Text fileNames(TextRule::fileName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fileNames.utf8Of(c.shiftJis), c.utf8);
  }
  EXPECT_EQ(Utf8Text(TextRule::console).utf8Of("a\x80\x82\x1B"), "a??\x1B");
}

// One converter over many texts, as a map or a layer uses it: each text is whole.
TEST(Utf8Text, ConvertsEachTextWholeAndMarksWhatDoesNotConvert) {
  Utf8Text converter(TextRule::name);
  EXPECT_EQ(converter.utf8Of("\x90\xE5\x91\xE4"), "\xE4\xBB\x99\xE5\x8F\xB0");  // 仙台
  // A lone lead byte at the end of one text must not swallow the start of the next.
  EXPECT_EQ(converter.utf8Of("A\x82"), "A?");
  EXPECT_EQ(converter.utf8Of("B"), "B");
  EXPECT_EQ(converter.utf8Of("\x81\x60"), "\xE3\x80\x9C");  // 〜 wave dash
  EXPECT_EQ(Utf8Text(TextRule::fileName).utf8Of("21\x82.trk"), "21_.trk");
}

// One text, two rules: names that people read, and file names as railconv creates them.
TEST(Utf8Text, NamesReplaceControlCharactersFileNamesKeepThem) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    const char* name;
    std::string shiftJis;
    std::string asName;
    std::string asFileName;
  };
  const std::vector<Case> cases = {
      {"terminal escape sequence", "\x1B[31mred\x1B[0m", r + "[31mred" + r + "[0m",
       "\x1B[31mred\x1B[0m"},
      {"NUL, tab, LF, CR, DEL", std::string("a\0\t\n\r\x7F", 6), "a" + r + r + r + r + r,
       std::string("a\0\t\n\r\x7F", 6)},
      // 仙台 and a lone lead byte: the rest converts as before, "?" or "_"
      {"no control character", "\x90\xE5\x91\xE4\x82", "\xE4\xBB\x99\xE5\x8F\xB0?",
       "\xE4\xBB\x99\xE5\x8F\xB0_"},
  };
  Utf8Text names(TextRule::name);
  Utf8Text fileNames(TextRule::fileName);
  for (const Case& c : cases) {
    EXPECT_EQ(names.utf8Of(c.shiftJis), c.asName) << c.name;
    EXPECT_EQ(fileNames.utf8Of(c.shiftJis), c.asFileName) << c.name;
  }
  // C1 characters, which a platform's converter may give for 0x80 (U+0080 as UTF-8).
  std::string c1 = "x\xC2\x80y\xC2\x9F\xC2\xA0";
  replaceControlCharacters(c1);
  EXPECT_EQ(c1, "x" + r + "y" + r + "\xC2\xA0") << "U+00A0 is no control character";
}

}  // namespace
}  // namespace railconv
