#include "map/xml_text.h"

#include <gtest/gtest.h>

#include "map/map_text.h"

namespace railconv {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct XmlCase {
  std::string_view label;
  std::string_view utf8;
  std::string expected;
};

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotHold) {
  const std::string r(kReplacement);
  const XmlCase cases[] = {
      {"plain", "Sendai 12", "Sendai 12"},
      {"markup", "\"><script>&'", "&quot;&gt;&lt;script&gt;&amp;&#39;"},
      {"entity stays text", "&amp;", "&amp;amp;"},
      {"tab, LF and CR kept", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"controls",
       std::string_view("a\x00\x01\x1B\x7F"
                        "b",
                        6),
       "a" + r + r + r + r + "b"},
      {"Japanese kept", "\xE4\xBB\x99\xE5\x8F\xB0", "\xE4\xBB\x99\xE5\x8F\xB0"},  // 仙台
      {"lone continuation",
       "a\x80"
       "b",
       "a" + r + "b"},
      {"cut sequence", "\xE4\xBB", r + r},
      {"overlong", "\xC0\xAF", r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"four bytes kept", "\xF0\x9F\x9A\x83", "\xF0\x9F\x9A\x83"},  // 🚃
  };
  for (const XmlCase& c : cases) EXPECT_EQ(xmlText(c.utf8), c.expected) << c.label;
}

TEST(MapText, ConvertsShiftJisAndMarksWhatDoesNotConvert) {
  MapTextConverter converter(TextRule::name);
  EXPECT_EQ(converter.utf8Of("\x90\xE5\x91\xE4"), "\xE4\xBB\x99\xE5\x8F\xB0");  // 仙台
  // A lone lead byte at the end of one text must not swallow the start of the next.
  EXPECT_EQ(converter.utf8Of("A\x82"), "A?");
  EXPECT_EQ(converter.utf8Of("B"), "B");
  EXPECT_EQ(converter.utf8Of("\x81\x60"), "\xE3\x80\x9C");  // 〜 wave dash
  EXPECT_EQ(MapTextConverter(TextRule::fileName).utf8Of("21\x82.trk"), "21_.trk");
}

}  // namespace
}  // namespace railconv
