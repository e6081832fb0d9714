// Shift-JIS text and the UTF-16 text that Windows names files and console rows in, converted
// by Windows itself through code page 932 (Shift-JIS with the NEC and IBM extensions). Built
// for Windows only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace railconv {

// The UTF-16 form of `bytes`, or nothing when any character of it is not valid in code page
// 932 (a lone lead byte, a two-byte code that the code page leaves undefined).
std::optional<std::wstring> wideFromCodePage932(std::string_view bytes);

// The UTF-16 form of `bytes` with each character that does not convert as `replacement`.
std::wstring wideFromCodePage932Replacing(std::string_view bytes, wchar_t replacement);

// The Shift-JIS form of `text`; a character that code page 932 lacks becomes "?".
std::string codePage932FromWide(std::wstring_view text);

}  // namespace railconv
