// Where something said of the network is: the station node, link or written line record it
// concerns, by its place in file order among its kind (from 0), as the feature collector lists
// them. The data check sets it on a finding and the map puts the finding's mark there.
#pragma once

#include <cstdint>

namespace railconv {

struct FeatureAnchor {
  enum class Kind { none, station, link, line };
  Kind kind = Kind::none;
  int32_t index = 0;
};

}  // namespace railconv
