// GDAL's errors and warnings, collected instead of printed while an object of this class lives,
// so that a refusal reaches the user as one line of this program naming OUTPUT.
#pragma once

#include <cpl_error.h>

#include <string>
#include <vector>

namespace railconv {

class GdalMessages {
 public:
  GdalMessages();
  ~GdalMessages();
  GdalMessages(const GdalMessages&) = delete;
  GdalMessages& operator=(const GdalMessages&) = delete;

  bool failed() const { return !failure_.empty(); }
  // GDAL said it had no memory left (CPLE_OutOfMemory).
  bool outOfMemory() const { return outOfMemory_; }
  // The first failure GDAL reported, or `fallback` when it gave no text.
  std::string failure(const std::string& fallback) const;
  // The same framed in the user's language, GDAL's own words kept as they are (GDAL speaks
  // English only): "GDAL: ...".
  std::string failureShown(const std::string& fallback) const;
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  static void CPL_STDCALL collect(CPLErr level, CPLErrorNum number, const char* text);

  std::string failure_;
  bool outOfMemory_ = false;
  std::vector<std::string> warnings_;
};

}  // namespace railconv
