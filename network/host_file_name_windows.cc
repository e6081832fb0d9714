// File names on Windows: Unicode names that the Shift-JIS bytes convert to through code page
// 932, without the characters that Windows reads as path syntax or refuses.
#include "network/file_name_characters.h"
#include "textio/shift_jis_utf16.h"

namespace railconv {

std::string hostFileNameCharacters(std::string_view name) {
  return windowsFileNameCharacters(name, wideFromCodePage932);
}

}  // namespace railconv
