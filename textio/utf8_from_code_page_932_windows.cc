// Code page 932 through Windows' own tables (MultiByteToWideChar), then UTF-8.
#include <windows.h>

#include <optional>

#include "textio/shift_jis.h"
#include "textio/shift_jis_utf16.h"
#include "textio/utf8_from_code_page_932.h"

namespace railconv {
namespace {

void appendUtf8(std::wstring_view wide, std::string& out) {
  if (wide.empty()) return;
  const int size = static_cast<int>(wide.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(needed));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data() + at, needed, nullptr, nullptr);
}

}  // namespace

Utf8FromCodePage932::Utf8FromCodePage932() : usable_(true) {}

Utf8FromCodePage932::~Utf8FromCodePage932() = default;

void Utf8FromCodePage932::convert(std::string_view run, std::string_view replacement,
                                  std::string& out) {
  if (std::optional<std::wstring> whole = wideFromCodePage932(run)) {
    appendUtf8(*whole, out);
    return;
  }
  // Character by character only when something does not convert: a lead byte with its trail
  // byte, or one lone byte.
  for (size_t at = 0; at < run.size();) {
    const size_t width =
        at + 1 < run.size() && isShiftJisLeadByte(run[at]) && isShiftJisTrailByte(run[at + 1]) ? 2
                                                                                               : 1;
    if (std::optional<std::wstring> one = wideFromCodePage932(run.substr(at, width))) {
      appendUtf8(*one, out);
    } else {
      out.append(replacement);
    }
    at += width;
  }
}

}  // namespace railconv
