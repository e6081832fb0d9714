// The console as an operator reads it. Console rows are Shift-JIS; on a terminal whose
// locale uses UTF-8 they are shown converted to UTF-8, anywhere else (a pipe, a file, a
// terminal in another locale) their bytes pass unchanged. Output files, file names and the
// failure lines on standard error are never converted.
#pragma once

#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

#include "textio/byte_stream.h"

namespace railconv {

// Shift-JIS (with the Windows extensions: NEC and IBM characters) to UTF-8 over a stream of
// writes. ASCII bytes stay as they are, and the JIS symbols that Windows maps elsewhere keep
// their JIS meaning (0x81 0x60 is the wave dash U+301C). A character that does not convert is
// shown as "?". A lead byte at the end of one piece waits for its trail byte in the next.
class ShiftJisToUtf8 {
 public:
  ShiftJisToUtf8();
  ~ShiftJisToUtf8();
  ShiftJisToUtf8(const ShiftJisToUtf8&) = delete;
  ShiftJisToUtf8& operator=(const ShiftJisToUtf8&) = delete;

  // False when the C library has no converter for Shift-JIS.
  bool usable() const { return usable_; }
  // Appends the UTF-8 form of `bytes` to `out`.
  void convert(std::string_view bytes, std::string& out);
  // Ends the stream: a lead byte still waiting for its trail byte is shown as "?".
  void finish(std::string& out);

 private:
  void convertRun(std::string_view run, std::string& out);

  iconv_t converter_;
  bool usable_;
  std::string waiting_;  // a lead byte whose trail byte has not come yet
};

// A sink that shows Shift-JIS bytes as UTF-8 on the sink behind it.
class Utf8ConsoleSink : public ByteSink {
 public:
  explicit Utf8ConsoleSink(std::unique_ptr<ByteSink> target) : target_(std::move(target)) {}
  bool usable() const { return converter_.usable(); }
  bool write(std::string_view bytes) override;
  bool close() override;
  bool isDevice() const override { return target_->isDevice(); }

 private:
  std::unique_ptr<ByteSink> target_;
  ShiftJisToUtf8 converter_;
  std::string converted_;
};

// True when console rows are to be shown in UTF-8: the console is a terminal and the
// locale's character set (as nl_langinfo(CODESET) names it) is UTF-8.
bool consoleShowsUtf8(bool isTerminal, std::string_view codeset);

// The character set of the locale that the environment selects for character types
// (LC_ALL, LC_CTYPE, LANG), or "" when that locale is not installed. The program's own
// locale stays "C", so numbers are still read with the C conventions.
std::string environmentCodeset();

// The console sink for descriptor `fd`: the unchanged bytes, or their UTF-8 form when `fd`
// is a terminal and `codeset` is UTF-8.
std::unique_ptr<ByteSink> makeConsoleSink(int fd, std::string_view codeset);

}  // namespace railconv
