// The capacities of the run's tables. Input that needs more stops the run with a row that
// names the limit.
#pragma once

#include <cstdint>

namespace railconv {

inline constexpr int32_t NNLK = 73809;  // links in the link table
inline constexpr int32_t NNPK = 500;    // points of one link
inline constexpr int32_t NNST = 35745;  // entries of the station ledger
inline constexpr int32_t NNRT = 7720;   // entries of the route ledger
inline constexpr int32_t NNPE = 1500;   // link references of one line record

}  // namespace railconv
