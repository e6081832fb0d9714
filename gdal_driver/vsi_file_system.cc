/*
 * Reads input through GDAL's VSI calls and refuses every writing open. openForReading checks the
 * name, opens it and hands the handle to a VsiSource, which the caller owns and reads from. The
 * handle closes when that source is destroyed.
 */
#include "gdal_driver/vsi_file_system.h"

#include <cpl_vsi.h>

#include "textio/run_failure.h"

namespace railconv {
namespace {

class VsiSource final : public ByteSource {
 public:
  explicit VsiSource(VSILFILE* file) : file_(file) {}
  ~VsiSource() override { VSIFCloseL(file_); }
  VsiSource(const VsiSource&) = delete;
  VsiSource& operator=(const VsiSource&) = delete;

  bool read(char* buffer, size_t capacity, size_t& got) override {
    got = VSIFReadL(buffer, 1, capacity, file_);
    // A short count is success only at end of file; otherwise it is a refused read.
    return got == capacity || VSIFEofL(file_) != 0;
  }

 private:
  VSILFILE* file_;
};

}  // namespace

std::unique_ptr<ByteSource> VsiFileSystem::openForReading(const UnitId& unit,
                                                          std::string_view name) {
  std::string path(name);
  VSIStatBufL status;
  // The stat comes first so that a missing name is reported as kFileNotFound, not as kOpenFailure.
  if (VSIStatL(path.c_str(), &status) != 0) failRun(kFileNotFound, unit.number, unit.path);
  if (VSI_ISDIR(status.st_mode)) failRun(kOpenFailure, unit.number, unit.path);
  VSILFILE* file = VSIFOpenL(path.c_str(), "rb");
  if (file == nullptr) failRun(kOpenFailure, unit.number, unit.path);
  return std::make_unique<VsiSource>(file);
}

std::unique_ptr<ByteSink> VsiFileSystem::openForWriting(const UnitId& unit, std::string_view,
                                                        OpenMode) {
  failRun(kAccessDenied, unit.number, unit.path);
}

std::string VsiFileSystem::pathForMessages(std::string_view name) {
  if (name.starts_with("/vsi")) return std::string(name);
  return FileSystem::pathForMessages(name);
}

}  // namespace railconv
