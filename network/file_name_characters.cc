/*
 * Replaces what a file name cannot hold by "_", byte by byte for POSIX and character by character
 * for Windows, where a character must pass both a byte check and a check of its Unicode form.
 */
#include "network/file_name_characters.h"

#include "textio/shift_jis.h"

namespace railconv {
namespace {

bool windowsRefusesByte(char byte) {
  // Where char is signed, a byte such as 0x83 is negative and would pass for a control byte
  // without the cast.
  unsigned char b = static_cast<unsigned char>(byte);
  if (b <= 0x1F || b == 0x7F) return true;
  switch (byte) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

bool isControlCharacter(wchar_t unit) {
  return unit <= 0x1F || (unit >= 0x7F && unit <= 0x9F);
}

// A form that holds a control character is refused with it: Windows would take it into the
// name where no one could see or type it.
bool formIsNameable(const std::optional<std::wstring>& form) {
  if (!form) return false;
  for (wchar_t unit : *form) {
    if (isControlCharacter(unit)) return false;
  }
  return true;
}

}  // namespace

std::string posixFileNameCharacters(std::string_view name) {
  std::string safe;
  safe.reserve(name.size());
  // Shift-JIS trail bytes start at 0x40, so neither byte tested here can be half of a character.
  for (char c : name) safe += (c == '/' || c == '\0') ? '_' : c;
  return safe;
}

std::string windowsFileNameCharacters(std::string_view name, const UnicodeFormOf& unicodeForm) {
  std::string safe;
  safe.reserve(name.size());
  for (size_t position = 0; position < name.size();) {
    size_t length = convertibleCharacterLength(name, position);
    std::string_view character = name.substr(position, length);
    // The byte check comes first, so the converter is not called for a byte already refused.
    bool refused = (length == 1 && windowsRefusesByte(character[0])) ||
                   !formIsNameable(unicodeForm(character));
    if (refused) {
      safe += '_';
    } else {
      safe.append(character);
    }
    position += length;
  }
  return safe;
}

}  // namespace railconv
