// File names on POSIX systems: any byte but "/" and NUL.
#include "network/file_name_characters.h"

namespace railconv {

std::string hostFileNameCharacters(std::string_view name) {
  return posixFileNameCharacters(name);
}

}  // namespace railconv
