// The capacities of the run's tables. Input that needs more stops the run with a row that
// names the limit in the system's own words ("nst over NNST").
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/run_failure.h"

namespace railconv {

// How many entries one table holds, and the row text that names the limit when input needs
// more.
struct TableCapacity {
  int32_t limit;
  std::string_view stopText;
};

inline constexpr TableCapacity kLinkTableCapacity{73809, "nlk over NNLK"};
inline constexpr TableCapacity kPointsOfOneLinkCapacity{500, "npk over NNPK"};
inline constexpr TableCapacity kStationLedgerCapacity{35745, "nst over NNST"};
inline constexpr TableCapacity kRouteLedgerCapacity{7720, "nrt over NNRT"};
inline constexpr TableCapacity kReferencesOfOneLineCapacity{1500, "npe over NNPE"};

// Stops the run at `capacity`, naming `value`, the count that went past it; never returns.
[[noreturn]] inline void stopAtCapacity(const TableCapacity& capacity, int64_t value) {
  stopAtCapacity(capacity.stopText, value);
}

}  // namespace railconv
