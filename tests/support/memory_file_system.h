// Files held in memory, for running readers, writers and whole passes without a disk.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "textio/text_file.h"

namespace railconv {

class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openForReading(const UnitId& unit, std::string_view name) override;
  std::unique_ptr<ByteSink> openForWriting(const UnitId& unit, std::string_view name,
                                           OpenMode mode) override;

  // Files by name; a test puts inputs here and reads outputs back.
  std::map<std::string, std::string> files;
  // Names whose writes are refused, as by a full device.
  std::set<std::string> fullDevices;
};

// The full path that failure lines show for a name in the current folder of the test.
inline std::string fullPathInCurrentFolder(std::string_view name) {
  return fullPathForMessages(name, std::filesystem::current_path().string());
}

}  // namespace railconv
