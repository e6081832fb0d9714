// What the GDAL writer hands GDAL besides the features: a driver's creation options, and the
// folder its drivers keep their temporary files in.
#pragma once

#include <cpl_conv.h>
#include <cpl_string.h>

#include <optional>
#include <string>
#include <vector>

namespace railconv {

// Options as GDAL takes them, released with the object.
class GdalOptions {
 public:
  GdalOptions() = default;
  ~GdalOptions() { CSLDestroy(list_); }
  GdalOptions(const GdalOptions&) = delete;
  GdalOptions& operator=(const GdalOptions&) = delete;
  void set(const char* name, const char* value) { list_ = CSLSetNameValue(list_, name, value); }
  // "NAME=VALUE" as the format table has them.
  void add(const std::vector<std::string>& options) {
    for (const std::string& option : options) list_ = CSLAddString(list_, option.c_str());
  }
  char** list() const { return list_; }

 private:
  char** list_ = nullptr;
};

// The folder where GDAL's drivers put their temporary files (FlatGeobuf's features before
// its spatial index) while it lives: by default the current folder, unguarded, where a refused
// write would go unseen and a file would be left behind at a kill.
class TemporaryFilesIn {
 public:
  explicit TemporaryFilesIn(const std::string& folder) {
    const char* before = CPLGetThreadLocalConfigOption("CPL_TMPDIR", nullptr);
    if (before) before_ = before;
    CPLSetThreadLocalConfigOption("CPL_TMPDIR", folder.c_str());
  }
  ~TemporaryFilesIn() {
    CPLSetThreadLocalConfigOption("CPL_TMPDIR", before_ ? before_->c_str() : nullptr);
  }
  TemporaryFilesIn(const TemporaryFilesIn&) = delete;
  TemporaryFilesIn& operator=(const TemporaryFilesIn&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace railconv
