// The characters of track file names on each kind of host. Which characters convert to
// Unicode, and to what, is Windows' own table; here a small stand-in of it, and the Windows
// tests under Wine check the real table.
#include "network/file_name_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/shift_jis.h"

namespace railconv {
namespace {

// One-byte characters convert to the code point of their byte (0x80 to the C1 control
// U+0080, 0xA0 to a private-use character, as code page 932 does); a lone lead byte has no
// form; two-byte characters convert to some kanji.
std::optional<std::wstring> standInUnicodeForm(std::string_view character) {
  if (character.size() == 2) return std::wstring(1, L'\x6F22');
  unsigned char byte = static_cast<unsigned char>(character[0]);
  if (isShiftJisLeadByte(character[0])) return std::nullopt;
  if (byte == 0xA0) return std::wstring(1, L'\xF8F0');
  return std::wstring(1, static_cast<wchar_t>(byte));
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
      {"control bytes and DEL", "\x01\x1f\x7f", "___", "\x01\x1f\x7f"},
      {"a byte that converts to a C1 control",
       "a\x80"
       "b",
       "a_b",
       "a\x80"
       "b"},
      {"a byte that converts to a private-use character", "a\xA0", "a\xA0", "a\xA0"},
      {"prefix of a code beyond eight digits", "**x", "__x", "**x"},
      // ソ表: the 0x5C of each is a trail byte
      {"trail bytes 0x5C", "\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C"},
      {"lead byte before a backslash", "\x90\x5C", "\x90\x5C", "\x90\x5C"},
      {"lead byte before a colon", "\x90:", "__", "\x90:"},
      {"lead byte at the end", "a\x90", "a_", "a\x90"},
      {"half-width katakana and blanks stay", "\xB1 \xB2", "\xB1 \xB2", "\xB1 \xB2"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windowsFileNameCharacters(c.routeName, standInUnicodeForm), c.windows);
    EXPECT_EQ(posixFileNameCharacters(c.routeName), c.posix);
  }
  EXPECT_EQ(hostFileNameCharacters("a/b\\c"), "a_b\\c") << "this build is for POSIX";
}

}  // namespace
}  // namespace railconv
