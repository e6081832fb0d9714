// The geometry of every link, in file order, indexed from 1. All points of all links stand in
// one array, so the table takes memory in proportion to the data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "input/railway_records.h"

namespace railconv {

class LinkTable {
 public:
  struct Link {
    int32_t keyA = 0;
    int32_t keyB = 0;
    int32_t pointCount = 0;  // 0 or less stores no point
    uint32_t firstPoint = 0;
  };

  int32_t linkCount() const { return static_cast<int32_t>(links_.size()); }
  const Link& link(int32_t index) const { return links_[static_cast<size_t>(index - 1)]; }
  std::span<const Point> points(int32_t index) const;

  // Adds a link whose points are those appended to pointStore() since the previous add.
  void addLink(const LinkHeader& header);
  std::vector<Point>& pointStore() { return points_; }

  // The index of the first link with these keys, as a scan from index 1 would find it.
  std::optional<int32_t> findFirst(int64_t keyA, int64_t keyB) const;

 private:
  std::vector<Link> links_;
  std::vector<Point> points_;
  // The first link of each pair of keys: open addressing with linear probing in a power of
  // two of slots at most half full, so that a lookup is a multiply and mostly one cache line
  // (every segment of every line looks one up).
  struct KeySlot {
    uint64_t keys = 0;
    int32_t link = 0;  // 0: an empty slot
  };
  size_t slotOf(uint64_t keys) const;
  void growKeySlots();
  std::vector<KeySlot> keySlots_;
  int keyShift_ = 64;  // 64 - log2(slots)
  size_t keyCount_ = 0;
  uint32_t nextPoint_ = 0;
};

}  // namespace railconv
