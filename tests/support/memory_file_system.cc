/*
 * Serves reads and writes from the files map, and reports a missing or already existing name
 * through failRun with the unit's number and path.
 */
#include "tests/support/memory_file_system.h"

#include "textio/run_failure.h"

namespace railconv {
namespace {

class RefusingSink : public ByteSink {
 public:
  bool write(std::string_view) override { return false; }
  bool close() override { return true; }
};

}  // namespace

std::unique_ptr<ByteSource> MemoryFileSystem::openForReading(const UnitId& unit,
                                                             std::string_view name) {
  auto found = files.find(std::string(name));
  if (found == files.end()) failRun(kFileNotFound, unit.number, unit.path);
  return std::make_unique<StringSource>(found->second);
}

std::unique_ptr<ByteSink> MemoryFileSystem::openForWriting(const UnitId& unit,
                                                           std::string_view name, OpenMode mode) {
  std::string key(name);
  // Comes before the mode checks, so such a name opens in every mode, gets no entry in files, and
  // fails only at the first write.
  if (fullDevices.count(key) != 0) return std::make_unique<RefusingSink>();
  bool exists = files.count(key) != 0;
  if (mode == OpenMode::createExclusive && exists)
    failRun(kCannotOverwrite, unit.number, unit.path);
  if (mode == OpenMode::append && !exists) failRun(kFileNotFound, unit.number, unit.path);
  // Creates an empty entry for a new name; std::map keeps this reference valid while other files
  // are added.
  std::string& content = files[key];
  if (mode == OpenMode::truncate) content.clear();
  return std::make_unique<StringSink>(content);
}

}  // namespace railconv
