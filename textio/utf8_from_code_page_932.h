// The platform's converter from Windows code page 932 to UTF-8. Only shift_jis_utf8.cc uses
// it; a platform gives it its own .cc file behind this header (iconv's on POSIX systems).
#pragma once

#include <string>
#include <string_view>

namespace railconv {

class Utf8FromCodePage932 {
 public:
  Utf8FromCodePage932();
  ~Utf8FromCodePage932();
  Utf8FromCodePage932(const Utf8FromCodePage932&) = delete;
  Utf8FromCodePage932& operator=(const Utf8FromCodePage932&) = delete;

  bool usable() const { return usable_; }
  // Appends the UTF-8 form of `run`, which ends on a character boundary, to `out`; each
  // character that does not convert is appended as `replacement`.
  void convert(std::string_view run, std::string_view replacement, std::string& out);

 private:
  void* handle_ = nullptr;
  bool usable_ = false;
};

}  // namespace railconv
