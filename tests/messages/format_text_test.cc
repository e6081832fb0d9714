#include <gtest/gtest.h>

#include "messages/messages.h"

namespace railconv {
namespace {

struct Case {
  const char* pattern;
  const char* expected;
};

// Placeholders in order and by number (a translation's own order), "%%", and what is no
// placeholder or has no value.
TEST(FormatText, FillsPlaceholdersInOrderAndByNumber) {
  const Case cases[] = {
      {"%s: %s", "one: two"},
      {"%2$s before %1$s", "two before one"},
      {"%1$s, %1$s", "one, one"},
      {"100%% of %s", "100% of one"},
      {"%d stays, %", "%d stays, %"},
      {"%s %s %s", "one two "},
      {"%3$s", ""},
      {"%1$", "%1$"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatText(c.pattern, {"one", "two"}), c.expected) << c.pattern;
  }
}

// Without useUserLanguage every message is its English, in its English count form.
TEST(Messages, AreEnglishBeforeALanguageIsChosen) {
  EXPECT_EQ(tr("no row"), "no row");
  EXPECT_EQ(trCount("row %s", "rows %s", 1), "row %s");
  EXPECT_EQ(trCount("row %s", "rows %s", 2), "rows %s");
}

}  // namespace
}  // namespace railconv
