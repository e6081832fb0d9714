#include "textio/host_name_file_system.h"

namespace railconv {

std::string HostNameFileSystem::outputName(std::string_view name) {
  if (encoding_ == FileNameEncoding::shiftJis) return std::string(name);
  return converter_.utf8Of(name);
}

}  // namespace railconv
