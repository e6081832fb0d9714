/*
 * Keeps links in file order and finds them by their pair of keys through a hash index. Points must
 * be in pointStore() before addLink, which gives the link the range from nextPoint_ to the array's
 * present end. A link with repeated keys still gets its own entry and index.
 */
#include "input/link_table.h"

#include <bit>
#include <limits>

namespace railconv {
namespace {

// The cast to uint32_t keeps a negative keyB from spreading its sign over keyA: 1 and -1 give
// 0x00000001FFFFFFFF.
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

// The product's top bits choose the slot: 1024 slots give a shift of 54, which leaves ten bits.
// With no slots the shift would be 64, which is undefined, so callers make sure that there are
// some.
size_t LinkTable::slotOf(uint64_t keys) const {
  return static_cast<size_t>((keys * 0x9E3779B97F4A7C15ULL) >> keyShift_);
}

void LinkTable::growKeySlots() {
  std::vector<KeySlot> old = std::move(keySlots_);
  size_t slots = old.empty() ? 1024 : 2 * old.size();
  keySlots_.assign(slots, KeySlot{});
  keyShift_ = 64 - std::countr_zero(slots);
  for (const KeySlot& slot : old) {
    if (slot.link == 0) continue;
    size_t at = slotOf(slot.keys);
    while (keySlots_[at].link != 0) at = (at + 1) & (slots - 1);
    keySlots_[at] = slot;
  }
}

void LinkTable::addLink(const LinkHeader& header) {
  links_.push_back({header.keyA, header.keyB, header.pointCount, nextPoint_});
  nextPoint_ = static_cast<uint32_t>(points_.size());
  // Growing before the search keeps half the slots empty, so that each probe ends: with 512 pairs
  // held, the next add turns 1024 slots into 2048.
  if (2 * (keyCount_ + 1) > keySlots_.size()) growKeySlots();
  const uint64_t keys = packKeys(header.keyA, header.keyB);
  size_t at = slotOf(keys);
  while (keySlots_[at].link != 0) {
    if (keySlots_[at].keys == keys) return;  // the first link with these keys stays
    at = (at + 1) & (keySlots_.size() - 1);
  }
  keySlots_[at] = {keys, linkCount()};
  ++keyCount_;
}

std::optional<int32_t> LinkTable::findFirst(int64_t keyA, int64_t keyB) const {
  // Link keys are 32-bit, so a reference beyond that range matches no link.
  if (!fitsInt32(keyA) || !fitsInt32(keyB)) return std::nullopt;
  if (keySlots_.empty()) return std::nullopt;
  const uint64_t keys = packKeys(static_cast<int32_t>(keyA), static_cast<int32_t>(keyB));
  for (size_t at = slotOf(keys);; at = (at + 1) & (keySlots_.size() - 1)) {
    const KeySlot& slot = keySlots_[at];
    if (slot.link == 0) return std::nullopt;
    if (slot.keys == keys) return slot.link;
  }
}

}  // namespace railconv
