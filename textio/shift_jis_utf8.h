// Shift-JIS text to UTF-8: the one converter for everything that leaves the program in the
// host's encoding (console rows on a UTF-8 terminal, file names on a UTF-8 system).
//
// Characters are found as everywhere else: a lead byte (0x81-0x9F, 0xE0-0xFC) followed by a
// trail byte (0x40-0x7E, 0x80-0xFC) is one two-byte character, any other byte is a one-byte
// character. Each converts as Windows code page 932 (Shift-JIS with the NEC and IBM
// characters) defines it, except six JIS symbols that Windows maps elsewhere: they keep
// their JIS meaning, the way Japanese text is written in UTF-8 (0x81 0x60 is the wave dash
// U+301C). A character that does not convert (a lone lead byte, 0x80, 0xA0, 0xFD-0xFF, a
// two-byte code that code page 932 leaves undefined) becomes the caller's replacement text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace railconv {

class Utf8FromCodePage932;  // the platform's converter, behind this header

// The conversion over a stream of writes: a lead byte at the end of one piece waits for
// its trail byte in the next.
class ShiftJisToUtf8 {
 public:
  // The console shows a character that does not convert as "?".
  explicit ShiftJisToUtf8(std::string_view replacement = "?");
  ~ShiftJisToUtf8();
  ShiftJisToUtf8(const ShiftJisToUtf8&) = delete;
  ShiftJisToUtf8& operator=(const ShiftJisToUtf8&) = delete;

  // False when the platform has no converter for code page 932; the bytes then pass as
  // they are.
  bool usable() const;
  // Appends the UTF-8 form of `bytes` to `out`.
  void convert(std::string_view bytes, std::string& out);
  // Ends the stream: a lead byte still waiting for its trail byte becomes the replacement.
  void finish(std::string& out);

 private:
  void convertRun(std::string_view run, std::string& out);

  std::unique_ptr<Utf8FromCodePage932> platform_;
  std::string replacement_;
  std::string waiting_;  // a lead byte whose trail byte has not come yet
};

// The rules by which a whole text reads in UTF-8 outside the console.
enum class TextRule {
  // Names that people read (stations, routes, in every export format and on the maps): a
  // character that does not convert is "?", as the console shows it, and a control character
  // (C0, DEL, C1) is U+FFFD, so that no name carries a terminal's escape sequence or a byte
  // that XML refuses.
  name,
  // File names, as railconv creates them: "_" for a character that does not convert (never
  // "?", which shells read as a pattern); control bytes stay, as they are in the file's name.
  fileName,
  // Texts on the console as its rows show them: "?" for a character that does not convert;
  // control bytes stay (whoever prints the text decides about them).
  console,
};

// Whole texts by one rule, through one converter for all of them (a national export converts
// some fifty thousand names; the platform's converter is opened once). This is the one
// conversion of whole texts: every other place that needs one holds a Utf8Text.
class Utf8Text {
 public:
  explicit Utf8Text(TextRule rule);
  // False when the platform has no converter for code page 932: utf8Of then gives the bytes
  // as they are, which only a caller that can do without the conversion may take.
  bool usable() const { return converter_.usable(); }
  // `shiftJis` in UTF-8 by the rule. A lead byte at the end is a character of its own.
  std::string utf8Of(std::string_view shiftJis);

 private:
  TextRule rule_;
  ShiftJisToUtf8 converter_;
};

// Replaces each control character of `utf8` (U+0000-U+001F, U+007F, U+0080-U+009F) with
// U+FFFD.
void replaceControlCharacters(std::string& utf8);

}  // namespace railconv
