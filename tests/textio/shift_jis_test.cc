/*
 * Checks which byte values open a double-byte character, and how many bytes of a text can be kept
 * under a limit without splitting one. The second check depends on the first, because character
 * borders can only be found by walking from the start of the text.
 */
#include "textio/shift_jis.h"

#include <gtest/gtest.h>

#include <string>

namespace railconv {
namespace {

TEST(ShiftJis, LeadBytes) {
  // Where char is signed, values from 0x80 up reach the function as negative numbers, so a plain
  // comparison inside it would misjudge them.
  for (int b = 0; b < 256; ++b) {
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(isShiftJisLeadByte(static_cast<char>(b)), lead) << "byte " << b;
  }
}

TEST(ShiftJis, WholeCharacterPrefix) {
  struct Case {
    const char* name;
    std::string text;
    // The limit counts bytes, and so does the result. For 93 93 93 8C and limit 3, the first pair
    // ends at 2 and the second would need 4, so 2 is kept.
    size_t limit;
    size_t length;
  };
  // 東 is 0x93 0x8C; ｱ (0xB1) is a one-byte half-width katakana.
  const Case cases[] = {
      {"one-byte characters", "abcd", 3, 3},
      {"limit beyond the text", "ab", 10, 2},
      {"limit after a whole character",
       "a\x93\x8C"
       "b",
       3, 3},
      {"limit inside a character",
       "a\x93\x8C"
       "b",
       2, 1},
      {"trail byte that looks like a lead byte", "\x93\x93\x93\x8C", 3, 2},
      {"trail byte 0x20 belongs to its character",
       "\x81\x20"
       "a",
       2, 2},
      {"full-width space after a full-width letter", "\x82\x81\x40", 2, 2},
      {"lone lead byte at the end", "a\x93", 2, 1},
      {"half-width katakana", "\xB1\xB2\xB3", 2, 2},
      {"0xFD to 0xFF are one byte", "\xFD\xFE\xFF", 2, 2},
      {"0x80 and 0xA0 are one byte", "\x80\xA0", 1, 1},
      {"zero limit", "abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wholeCharacterPrefix(c.text, c.limit), c.length);
  }
}

}  // namespace
}  // namespace railconv
