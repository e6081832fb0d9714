/*
 * Turns a Shift-JIS output name into the host's encoding, finishing the shared converter after
 * each name.
 */
#include "textio/host_name_file_system.h"

namespace railconv {

std::string HostNameFileSystem::outputName(std::string_view name) {
  if (encoding_ == FileNameEncoding::shiftJis) return std::string(name);
  std::string converted;
  converter_.convert(name, converted);
  converter_.finish(converted);
  return converted;
}

}  // namespace railconv
