/*
 * Maps output names to the host's encoding before the wrapped file system opens them.
 */
#include "textio/host_name_file_system.h"

#include "textio/run_failure.h"

namespace railconv {

std::unique_ptr<ByteSink> HostNameFileSystem::openForWriting(const UnitId& unit,
                                                             std::string_view name, OpenMode mode) {
  // A Shift-JIS host uses names unconverted, so an unusable converter matters only for UTF-8.
  if (encoding_ == FileNameEncoding::utf8 && !converter_.usable()) {
    failRun(kBadFileName, unit.number, unit.path);
  }
  return files_->openForWriting(unit, outputName(name), mode);
}

std::string HostNameFileSystem::outputName(std::string_view name) {
  if (encoding_ == FileNameEncoding::shiftJis) return std::string(name);
  std::string shiftJisName(name);
  // Keyed by the Shift-JIS bytes; a repeated name skips conversion.
  auto known = hostNames_.find(shiftJisName);
  if (known == hostNames_.end()) {
    known = hostNames_.emplace(shiftJisName, converter_.utf8Of(name)).first;
  }
  return known->second;
}

}  // namespace railconv
