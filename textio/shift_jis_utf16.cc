#include "textio/shift_jis_utf16.h"

#include <windows.h>

#include "textio/shift_jis.h"

namespace railconv {
namespace {

constexpr UINT kCodePage932 = 932;
// A character that the code page lacks becomes "?" rather than a look-alike ("a" for "á"),
// so that a typed name never opens some other file; Windows refuses "?" in a name.
constexpr DWORD kNoLookAlikes = WC_NO_BEST_FIT_CHARS;

// The UTF-16 form of `bytes` when every character converts, else nothing.
std::optional<std::wstring> convertStrictly(std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  int needed =
      MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), needed);
  return wide;
}

}  // namespace

std::optional<std::wstring> wideFromCodePage932(std::string_view bytes) {
  return convertStrictly(bytes);
}

std::wstring wideFromCodePage932Replacing(std::string_view bytes, wchar_t replacement) {
  if (std::optional<std::wstring> whole = convertStrictly(bytes)) return *whole;
  // Character by character only when something does not convert: names are short.
  std::wstring wide;
  for (size_t position = 0; position < bytes.size();) {
    size_t length = convertibleCharacterLength(bytes, position);
    std::optional<std::wstring> character = convertStrictly(bytes.substr(position, length));
    if (character) {
      wide += *character;
    } else {
      wide += replacement;
    }
    position += length;
  }
  return wide;
}

std::string codePage932FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  int needed = WideCharToMultiByte(kCodePage932, kNoLookAlikes, text.data(), size, nullptr, 0,
                                   nullptr, nullptr);
  if (needed <= 0) return {};
  std::string bytes(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(kCodePage932, kNoLookAlikes, text.data(), size, bytes.data(), needed, nullptr,
                      nullptr);
  return bytes;
}

}  // namespace railconv
