/*
 * Runs xmlText over a table of UTF-8 inputs: markup characters must become entities, and bytes
 * that are malformed or not allowed must become U+FFFD, one for each byte.
 */
#include "map/xml_text.h"

#include <gtest/gtest.h>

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
  // The controls case gives its length, 6, because the view would otherwise end at the zero byte.
  // Its "b" stands in a literal of its own, or it would be read as part of the hex escape.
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

}  // namespace
}  // namespace railconv
