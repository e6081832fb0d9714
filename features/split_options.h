// How an export is split into files sized for a device (--split, --max-points,
// --max-features, --max-bytes): plain options that the command line reads in every build; the split
// itself is the GDAL side's (gis/network_split.h).
#pragma once

#include <cstdint>
#include <vector>

namespace railconv {

enum class SplitKey { operatorCode, kind, mesh };

struct SplitOptions {
  std::vector<SplitKey> by;  // --split KEY[,KEY]: the keys of a group, in order
  int64_t maxPoints = 0;     // --max-points N: points of a track; 0 for no limit
  int64_t maxFeatures = 0;   // --max-features N: features of a file; 0 for no limit
  int64_t maxBytes = 0;      // --max-bytes N: bytes of a file as written; 0 for no limit
  bool any() const { return !by.empty() || maxPoints > 0 || maxFeatures > 0 || maxBytes > 0; }
};

}  // namespace railconv
