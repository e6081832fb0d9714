// The console as an operator reads it. Console rows are Shift-JIS; on a terminal whose
// locale uses UTF-8 they are shown converted to UTF-8 (a character that does not convert
// as "?"), anywhere else (a pipe, a file, a terminal in another locale) their bytes pass
// unchanged. Output files and the failure lines on standard error are never converted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "textio/byte_stream.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {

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
  ShiftJisToUtf8 converter_{"?"};
  std::string converted_;
};

// True when console rows are to be shown in UTF-8: the console is a terminal and the host
// uses UTF-8 (see host_locale.h).
bool consoleShowsUtf8(bool isTerminal, bool hostUsesUtf8);

// The console sink for descriptor `fd`: the unchanged bytes, or their UTF-8 form when `fd`
// is a terminal and the host uses UTF-8.
std::unique_ptr<ByteSink> makeConsoleSink(int fd, bool hostUsesUtf8);

}  // namespace railconv
