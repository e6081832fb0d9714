/*
 * Replaces what a file name cannot hold with underscores: the POSIX form goes byte by byte, while
 * the Windows form steps by whole characters and asks the caller whether each one converts.
 */
#include "network/file_name_characters.h"

#include "textio/shift_jis.h"

namespace railconv {
namespace {

bool windowsRefusesByte(char byte) {
  unsigned char b = static_cast<unsigned char>(byte);
  if (b <= 0x1F) return true;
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

}  // namespace

std::string posixFileNameCharacters(std::string_view name) {
  std::string safe;
  safe.reserve(name.size());
  for (char c : name) safe += (c == '/' || c == '\0') ? '_' : c;
  return safe;
}

std::string windowsFileNameCharacters(std::string_view name,
                                      const std::function<bool(std::string_view)>& converts) {
  std::string safe;
  safe.reserve(name.size());
  for (size_t position = 0; position < name.size();) {
    size_t length = convertibleCharacterLength(name, position);
    std::string_view character = name.substr(position, length);
    // The length test keeps two-byte characters whole: 0x83 0x5C is not refused for its second
    // byte, while a lone 0x5C becomes an underscore.
    bool refused = (length == 1 && windowsRefusesByte(character[0])) || !converts(character);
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
