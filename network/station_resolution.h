// Which station a station node names: its entry of the station ledger, or an unnamed entry
// appended for a code the ledger does not hold; and the label the outputs show for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "input/ledgers.h"

namespace railconv {

// 無名駅: the name of an unnamed station follows its code in 10 digits.
inline constexpr std::string_view kUnnamedStationText = "\x96\xB3\x96\xBC\x89\x77";

// The ledger entry appended for a station code the ledger does not hold.
StationEntry unnamedStation(int64_t code);

// The label of a station name: up to the first blank, at most 56 bytes, never ending in half
// of a two-byte character.
std::string_view stationLabel(const Name60& name);

struct StationChoice {
  int32_t index = 0;      // of the ledger entry
  bool inLedger = false;  // false for an entry this resolver appended
};

class StationResolver {
 public:
  explicit StationResolver(StationLedger& stations)
      : stations_(stations), loadedCount_(stations.count()) {}

  // The first ledger entry with the code; a code without one is appended as an unnamed
  // station, which later lookups find. A full ledger stops the run ("nst over NNST").
  StationChoice resolve(int64_t code);

  // Codes appended so far.
  int32_t unnamedCount() const { return stations_.count() - loadedCount_; }

 private:
  StationLedger& stations_;
  int32_t loadedCount_;
};

}  // namespace railconv
