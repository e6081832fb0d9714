// The characters of track file names on each kind of host. Which characters convert to
// Unicode is Windows' own table; here a lone lead byte is the only one that does not, and the
// Windows tests under Wine check the real table.
#include "network/file_name_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/shift_jis.h"

namespace railconv {
namespace {

bool allButLoneLeadBytes(std::string_view character) {
  return !(character.size() == 1 && isShiftJisLeadByte(character[0]));
}

struct NameCase {
  const char* name;
  std::string routeName;
  std::string windows;
  std::string posix;
};

TEST(FileNameCharacters, EachHostReplacesWhatItCannotHold) {
  const std::vector<NameCase> cases = {
      {"parent path with backslashes", "..\\..\\x", ".._.._x", "..\\..\\x"},
      {"drive and stream", "C:a:b", "C_a_b", "C:a:b"},
      {"patterns, quotes, pipe", "*?\"<>|", "______", "*?\"<>|"},
      {"slash and NUL", std::string("a/\0b", 4), "a__b", "a__b"},
      {"control bytes, not DEL", "\x01\x1f\x7f", "__\x7f", "\x01\x1f\x7f"},
      // ソ表: the 0x5C of each is a trail byte
      {"trail bytes 0x5C", "\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C"},
      {"lead byte before a backslash", "\x90\x5C", "\x90\x5C", "\x90\x5C"},
      {"lead byte before a colon", "\x90:", "__", "\x90:"},
      {"lead byte at the end", "a\x90", "a_", "a\x90"},
      {"half-width katakana and blanks stay", "\xB1 \xB2", "\xB1 \xB2", "\xB1 \xB2"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windowsFileNameCharacters(c.routeName, allButLoneLeadBytes), c.windows);
    EXPECT_EQ(posixFileNameCharacters(c.routeName), c.posix);
  }
  EXPECT_EQ(hostFileNameCharacters("a/b\\c"), "a_b\\c") << "this build is for POSIX";
}

}  // namespace
}  // namespace railconv
