// Code page 932 through the C library's iconv (glibc's "CP932" module).
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "textio/shift_jis.h"
#include "textio/utf8_from_code_page_932.h"

namespace railconv {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1));

}  // namespace

Utf8FromCodePage932::Utf8FromCodePage932() {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  usable_ = converter != kNoConverter;
  if (usable_) handle_ = converter;
}

Utf8FromCodePage932::~Utf8FromCodePage932() {
  if (usable_) iconv_close(static_cast<iconv_t>(handle_));
}

void Utf8FromCodePage932::convert(std::string_view run, std::string_view replacement,
                                  std::string& out) {
  iconv_t converter = static_cast<iconv_t>(handle_);
  // iconv does not change its input; its interface just predates const.
  char* in = const_cast<char*>(run.data());
  size_t inLeft = run.size();
  std::array<char, 512> buffer;
  while (inLeft > 0) {
    char* next = buffer.data();
    size_t room = buffer.size();
    size_t result = iconv(converter, &in, &inLeft, &next, &room);
    out.append(buffer.data(), static_cast<size_t>(next - buffer.data()));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // This character does not convert: a lead byte with its trail byte, or one lone byte.
    size_t width = inLeft >= 2 && isShiftJisLeadByte(in[0]) && isShiftJisTrailByte(in[1]) ? 2 : 1;
    out.append(replacement);
    in += width;
    inLeft -= width;
  }
}

}  // namespace railconv
