// Cleaning of route names: the "ＪＲ" prefix, full-width spaces and blank removal, on
// character boundaries so that no two-byte character is ever split.
#include "input/route_name.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/railway_text.h"

namespace railconv {
namespace {

using input_test::name60;

// Shift-JIS characters used below.
constexpr std::string_view kJr = "\x82\x69\x82\x71";  // ＪＲ
constexpr std::string_view kTokaidoMainLine =
    "\x93\x8C\x8A\x43\x93\xB9\x96\x7B\x90\xFC";                      // 東海道本線
constexpr std::string_view kTokyo = "\x93\x8C\x8B\x9E";              // 東京
constexpr std::string_view kMetro = "\x83\x81\x83\x67\x83\x8D";      // メトロ
constexpr std::string_view kGinzaLine = "\x8B\xE2\x8D\xC0\x90\xFC";  // 銀座線
constexpr std::string_view kIdeographicSpace = "\x81\x40";           // 　
constexpr std::string_view kSen = "\x90\xFC";                        // 線
constexpr std::string_view kFullWidthA = "\x82\x81";                 // ａ

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string str(std::string_view a) {
  return std::string(a);
}

// The 58-byte field as read, with its two blanks.
Name60 field58(std::string_view text) {
  EXPECT_LE(text.size(), 58u);
  return name60(text);
}

struct CleaningCase {
  const char* name;
  int32_t kind;
  std::string field;     // the route name field (58 bytes at most)
  std::string expected;  // the cleaned name before its blank padding
};

std::vector<CleaningCase> cleaningCases() {
  // 58 distinct one-byte characters, and 29 two-byte ones.
  std::string ascii58;
  for (int i = 0; i < 58; ++i) ascii58 += static_cast<char>('0' + i % 75);
  std::string kanji58 = repeated(kSen, 29);
  return {
      {"kind 1 gets the prefix", 1, str(kTokaidoMainLine), str(kJr) + str(kTokaidoMainLine)},
      {"kind 2 gets the prefix", 2, str(kTokaidoMainLine), str(kJr) + str(kTokaidoMainLine)},
      {"kind 3 gets none", 3, str(kTokaidoMainLine), str(kTokaidoMainLine)},
      {"kind 0 gets none", 0, str(kTokaidoMainLine), str(kTokaidoMainLine)},
      {"kind 5 gets none", 5, str(kTokaidoMainLine), str(kTokaidoMainLine)},
      {"a negative kind gets none", -1, str(kTokaidoMainLine), str(kTokaidoMainLine)},
      {"a name that already begins with the prefix gets a second one", 1,
       str(kJr) + str(kTokaidoMainLine), str(kJr) + str(kJr) + str(kTokaidoMainLine)},
      {"ASCII blanks and full-width spaces are removed", 3,
       str(kTokyo) + " " + str(kMetro) + str(kIdeographicSpace) + str(kGinzaLine),
       str(kTokyo) + str(kMetro) + str(kGinzaLine)},
      {"leading blanks and full-width spaces go too", 1,
       "   " + str(kIdeographicSpace) + "A B" + str(kIdeographicSpace), str(kJr) + "AB"},
      {"an all-blank field stays blank", 3, "", ""},
      {"an all-blank field of kind 1 is the prefix alone", 1, "", str(kJr)},
      {"a field filling all 58 columns keeps them for kind 3", 3, ascii58, ascii58},
      {"kind 1 loses bytes 55 to 58 of the field", 1, ascii58, str(kJr) + ascii58.substr(0, 54)},
      {"kind 2 loses the last two of 29 two-byte characters", 2, kanji58,
       str(kJr) + kanji58.substr(0, 54)},
      {"kind 4 keeps all 29 two-byte characters", 4, kanji58, kanji58},
      // 0x82 0x81 is ａ; the 0x81 0x40 inside "ａ@" is no full-width space.
      {"a full-width letter followed by @ stays whole", 3, str(kFullWidthA) + "@" + str(kSen),
       str(kFullWidthA) + "@" + str(kSen)},
      {"a full-width space right after a full-width letter still goes", 3,
       str(kFullWidthA) + str(kIdeographicSpace) + "@", str(kFullWidthA) + "@"},
      {"a two-byte character whose second byte is 0x20 is copied whole", 3, "A\x82 B \xE0 C",
       "A\x82 B\xE0 C"},
      // Lead bytes are 0x81-0x9F and 0xE0-0xFC; around them are one-byte characters.
      {"lead-byte range edges", 3, "\x81 \x9F \xE0 \xFC ", "\x81 \x9F \xE0 \xFC "},
      {"one-byte characters next to the lead-byte ranges", 3, "\x80 \xA0 \xB1 \xDF \xFD \xFF ",
       "\x80\xA0\xB1\xDF\xFD\xFF"},
      {"a lead byte at position 58 is dropped", 3, ascii58.substr(0, 57) + "\x93",
       ascii58.substr(0, 57)},
      {"a lead byte that the prefix pushes to position 58 is dropped", 1,
       "A" + repeated(kSen, 28) + " ", str(kJr) + "A" + repeated(kSen, 26)},
      {"a full-width space at positions 57 and 58 goes", 3,
       ascii58.substr(0, 56) + str(kIdeographicSpace), ascii58.substr(0, 56)},
      {"0x00 and tab bytes stay", 3, std::string("A\0B\tC \0", 7), std::string("A\0B\tC\0", 6)},
  };
}

TEST(RouteNameCleaning, FollowsThePrefixSpaceAndBlankRules) {
  for (const CleaningCase& c : cleaningCases()) {
    SCOPED_TRACE(c.name);
    Name60 cleaned = cleanRouteName(field58(c.field), c.kind);
    EXPECT_EQ(view(cleaned), view(name60(c.expected)));
  }
}

TEST(RouteNameCleaning, NeverLeavesALoneLeadByteOrABlankAtTheEnd) {
  // Every two-byte start position against the 58-byte limit, with and without the prefix.
  for (int32_t kind : {1, 3}) {
    for (size_t lead = 0; lead < 58; ++lead) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", lead byte at offset " << lead);
      std::string field(lead, 'x');
      field += repeated(kTokyo, 30);
      field.resize(58);
      Name60 cleaned = cleanRouteName(field58(field), kind);
      EXPECT_EQ(cleaned[58], ' ');
      EXPECT_EQ(cleaned[59], ' ');
      // Scanning from the first byte, the text ends on a character boundary.
      std::string_view text = textBeforeFirstBlank(cleaned);
      size_t position = 0;
      while (position < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[position]);
        bool lead2 = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        position += lead2 ? 2 : 1;
      }
      EXPECT_EQ(position, text.size());
    }
  }
}

}  // namespace
}  // namespace railconv
