// GDAL in the test process with the driver registered, and what GDAL reports while a test
// opens and reads files.
#pragma once

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <string>
#include <vector>

#include "gdal_driver/railway_driver.h"

namespace railconv::driver_test {

// GDAL's own drivers and this one, registered once for the test program.
inline void registerDrivers() {
  GDALAllRegister();
  registerRailwayDriver();
}

struct GdalMessage {
  CPLErr level;
  std::string text;
};

// Collects GDAL's errors and warnings while it lives, in place of printing them.
class GdalMessages {
 public:
  GdalMessages() { CPLPushErrorHandlerEx(collect, this); }
  ~GdalMessages() { CPLPopErrorHandler(); }
  GdalMessages(const GdalMessages&) = delete;
  GdalMessages& operator=(const GdalMessages&) = delete;

  const std::vector<GdalMessage>& all() const { return messages_; }
  std::vector<std::string> texts(CPLErr level) const {
    std::vector<std::string> texts;
    for (const GdalMessage& message : messages_) {
      if (message.level == level) texts.push_back(message.text);
    }
    return texts;
  }

 private:
  static void CPL_STDCALL collect(CPLErr level, CPLErrorNum, const char* text) {
    auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
    self->messages_.push_back({level, text});
  }
  std::vector<GdalMessage> messages_;
};

// The file `path` opened read-only as a vector data set by this driver alone.
inline GDALDatasetUniquePtr openWithDriver(const std::string& path,
                                           const std::vector<std::string>& options = {}) {
  const char* const drivers[] = {"Railway", nullptr};
  std::vector<const char*> list;
  for (const std::string& option : options) list.push_back(option.c_str());
  list.push_back(nullptr);
  return GDALDatasetUniquePtr(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                drivers, list.data(), nullptr));
}

// A file in GDAL's memory file system, removed with the object.
class MemoryFile {
 public:
  MemoryFile(std::string path, const std::string& bytes) : path_(std::move(path)) {
    VSILFILE* file = VSIFOpenL(path_.c_str(), "wb");
    VSIFWriteL(bytes.data(), 1, bytes.size(), file);
    VSIFCloseL(file);
  }
  ~MemoryFile() { VSIUnlink(path_.c_str()); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace railconv::driver_test
