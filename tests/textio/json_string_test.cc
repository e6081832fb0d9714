/*
 * Checks that quotes, backslashes and control bytes are escaped in both uses, and that inPage also
 * escapes the markup characters <, > and &.
 */
#include "textio/json_string.h"

#include <gtest/gtest.h>

#include <string>

namespace railconv {
namespace {

TEST(JsonString, EscapesWhatJsonCannotHoldAndMarkupInAPage) {
  struct Case {
    // A view with its own length, because a case starting with a NUL byte would end at once as a C
    // string.
    std::string_view text;
    const char* plain;
    const char* inPage;
  };
  const Case cases[] = {
      {"Sendai 12", R"("Sendai 12")", R"("Sendai 12")"},
      {R"(a"b\c)", R"("a\"b\\c")", R"("a\"b\\c")"},
      {std::string_view("\x00\x1F\x7F\t", 4), R"("\u0000\u001f\u007f\u0009")",
       R"("\u0000\u001f\u007f\u0009")"},
      {"</script>&", R"("</script>&")", R"("\u003c/script\u003e\u0026")"},
      {"\xE4\xBB\x99\xE5\x8F\xB0", "\"\xE4\xBB\x99\xE5\x8F\xB0\"",  // 仙台, as it is
       "\"\xE4\xBB\x99\xE5\x8F\xB0\""},
  };
  for (const Case& c : cases) {
    // The leading bracket must survive, which shows that the function appends.
    std::string plain = "[";
    appendJsonString(c.text, plain);
    EXPECT_EQ(plain, std::string("[") + c.plain) << c.plain;
    std::string inPage;
    appendJsonString(c.text, inPage, JsonStringUse::inPage);
    EXPECT_EQ(inPage, c.inPage) << c.inPage;
  }
}

}  // namespace
}  // namespace railconv
