// The station ledger and the route ledger, indexed from 1 in file order. Entries appended
// during a pass are found by that pass's later lookups; a lookup returns the first entry with
// the code, as a scan from index 1 would.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "input/name60.h"

namespace railconv {

template <class Entry>
class Ledger {
 public:
  int32_t count() const { return static_cast<int32_t>(entries_.size()); }
  const Entry& entry(int32_t index) const { return entries_[static_cast<size_t>(index - 1)]; }

  // Appends an entry and returns its index.
  int32_t add(const Entry& entry) {
    entries_.push_back(entry);
    firstByCode_.try_emplace(entry.code, count());
    return count();
  }

  std::optional<int32_t> findFirst(int64_t code) const {
    auto found = firstByCode_.find(code);
    if (found == firstByCode_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<int64_t, int32_t> firstByCode_;
};

struct StationEntry {
  int64_t code = 0;
  Name60 name{};
};

struct RouteEntry {
  int64_t code = 0;
  int32_t kind = 0;
  Name60 name{};  // cleaned: its text ends before its first blank
};

using StationLedger = Ledger<StationEntry>;
using RouteLedger = Ledger<RouteEntry>;

}  // namespace railconv
