/*
 * Appends links to the table and finds them by key pair through a hash index that addLink keeps in
 * step with the array.
 */
#include "input/link_table.h"

#include <limits>

namespace railconv {
namespace {

// Casting to unsigned first keeps a negative keyB from spreading sign bits over keyA's half: (1,
// -1) gives 0x1FFFFFFFF.
uint64_t packKeys(int32_t keyA, int32_t keyB) {
  return (uint64_t{static_cast<uint32_t>(keyA)} << 32) | static_cast<uint32_t>(keyB);
}

bool fitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::span<const Point> LinkTable::points(int32_t index) const {
  const Link& entry = link(index);
  if (entry.pointCount <= 0) return {};
  return {points_.data() + entry.firstPoint, static_cast<size_t>(entry.pointCount)};
}

// A link starts where the previous add left off: links of 3 and then 2 points start at 0 and 3.
// try_emplace keeps the earlier index when a key pair repeats.
void LinkTable::addLink(const LinkHeader& header) {
  links_.push_back({header.keyA, header.keyB, header.pointCount, nextPoint_});
  nextPoint_ = static_cast<uint32_t>(points_.size());
  firstByKeys_.try_emplace(packKeys(header.keyA, header.keyB), linkCount());
}

std::optional<int32_t> LinkTable::findFirst(int64_t keyA, int64_t keyB) const {
  // Link keys are 32-bit, so a reference beyond that range matches no link.
  if (!fitsInt32(keyA) || !fitsInt32(keyB)) return std::nullopt;
  auto found = firstByKeys_.find(packKeys(static_cast<int32_t>(keyA), static_cast<int32_t>(keyB)));
  if (found == firstByKeys_.end()) return std::nullopt;
  return found->second;
}

}  // namespace railconv
