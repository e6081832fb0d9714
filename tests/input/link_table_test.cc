// The indexed lookups of the link table and the ledgers must find what a scan from index 1
// finds: the first entry with the key, entries appended after earlier lookups included.
#include "input/link_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "input/ledgers.h"
#include "tests/support/railway_text.h"

namespace railconv {
namespace {

// The 32-bit limits are held in 64 bits, so that kInt32Max + 1 and kInt32Min - 1 below are
// ordinary values and not overflows.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// Adding this changes a key but not its low 32 bits: 7 becomes 4294967303. A lookup that cut the
// key to 32 bits would wrongly find link 7.
constexpr int64_t k2To32 = int64_t{1} << 32;

// The yardstick for findFirst: it walks up from index 1, so with duplicate keys the lowest index
// wins. The parameters are 64 bits wide, so far-off keys are compared whole and match nothing.
std::optional<int32_t> scanLinks(const LinkTable& table, int64_t keyA, int64_t keyB) {
  for (int32_t i = 1; i <= table.linkCount(); ++i) {
    if (table.link(i).keyA == keyA && table.link(i).keyB == keyB) return i;
  }
  return std::nullopt;
}

template <class Entry>
std::optional<int32_t> scanLedger(const Ledger<Entry>& ledger, int64_t code) {
  for (int32_t j = 1; j <= ledger.count(); ++j) {
    if (ledger.entry(j).code == code) return j;
  }
  return std::nullopt;
}

// A key from a small pool, so that most keys repeat, with the 32-bit extremes among them.
int32_t linkKey(std::mt19937& random) {
  // Nine values make 81 key pairs. With some 2000 links in the test below, a pair comes up about
  // 25 times, which is what puts the rule of the first match to work.
  static constexpr int32_t kPool[] = {0, 1, -1, 2, 7, 99999, -99999, INT32_MIN, INT32_MAX};
  return kPool[random() % std::size(kPool)];
}

// A reference: mostly a link key, sometimes one outside the 32-bit range that equals a key
// in its low 32 bits.
int64_t referenceKey(std::mt19937& random) {
  int64_t key = linkKey(random);
  // Five of eight references stay plain link keys; the others are shifted by 2^32 or taken from
  // the far values.
  switch (random() % 8) {
    case 0:
      return key + k2To32;
    case 1:
      return key - k2To32;
    case 2: {
      // 0xFFFFFFFF has the low 32 bits of -1, which is in the link pool. The 3 is an ordinary
      // number that no link uses, so it has to miss.
      static constexpr int64_t kFar[] = {kInt32Max + 1, kInt32Min - 1,       kInt64Min,
                                         kInt64Max,     int64_t{0xFFFFFFFF}, 3};
      return kFar[random() % std::size(kFar)];
    }
    default:
      return key;
  }
}

TEST(IndexedLookups, LinkTableFindsTheFirstLinkAsAScanWould) {
  // The fixed seed gives the same sequence in each run, so a failure can be repeated.
  std::mt19937 random(20240607);
  LinkTable table;
  std::vector<std::vector<Point>> pointsOfLink;
  int lookups = 0;
  for (int step = 0; step < 6000; ++step) {
    // One step in three adds a link and the rest look one up, so an index built by an earlier
    // lookup has to take in links that come later.
    if (random() % 3 == 0) {
      LinkHeader header{linkKey(random), linkKey(random),
                        static_cast<int32_t>(random() % 5) - 1};  // -1 to 3 points
      std::vector<Point> points;
      for (int32_t m = 0; m < header.pointCount; ++m) {
        points.push_back({static_cast<int32_t>(random()), static_cast<int32_t>(random())});
      }
      // addLink gets the point count but no points, so the points are laid at the end of the
      // shared store beforehand.
      table.pointStore().insert(table.pointStore().end(), points.begin(), points.end());
      table.addLink(header);
      pointsOfLink.push_back(points);
    } else {
      int64_t keyA = referenceKey(random);
      int64_t keyB = referenceKey(random);
      ++lookups;
      ASSERT_EQ(table.findFirst(keyA, keyB), scanLinks(table, keyA, keyB))
          << "keys " << keyA << ", " << keyB << " after " << table.linkCount() << " links";
    }
  }
  // With 6000 steps about 2000 links and 4000 lookups are expected; the bounds catch a mix that
  // would leave the comparison nearly idle.
  EXPECT_GT(table.linkCount(), 1000);
  EXPECT_GT(lookups, 3000);
  // Every link keeps its own points, whatever was looked up in between.
  for (int32_t i = 1; i <= table.linkCount(); ++i) {
    const std::vector<Point>& expected = pointsOfLink[static_cast<size_t>(i - 1)];
    std::span<const Point> points = table.points(i);
    ASSERT_EQ(points.size(), expected.size()) << "link " << i;
    for (size_t m = 0; m < points.size(); ++m) {
      ASSERT_EQ(points[m].lon, expected[m].lon) << "link " << i << " point " << m + 1;
      ASSERT_EQ(points[m].lat, expected[m].lat) << "link " << i << " point " << m + 1;
    }
  }
}

int64_t ledgerCode(std::mt19937& random) {
  // Codes are 64 bits wide: 4294967297 shares its low 32 bits with 1, and both are in the pool.
  // The 1 stands twice and so is drawn twice as often.
  static constexpr int64_t kPool[] = {0,          1, -1,        1001,      kInt32Max,  kInt32Min,
                                      k2To32 + 1, 1, kInt64Min, kInt64Max, 9999999999, -9999999999};
  return kPool[random() % std::size(kPool)];
}

TEST(IndexedLookups, LedgersFindTheFirstEntryAsAScanWould) {
  std::mt19937 random(77);
  StationLedger stations;
  RouteLedger routes;
  for (int step = 0; step < 6000; ++step) {
    int64_t code = ledgerCode(random);
    switch (random() % 4) {
      case 0: {
        StationEntry entry{code, input_test::name60(std::to_string(step))};
        int32_t index = stations.add(entry);
        // A code that is already there is appended again and gets a new index; it neither replaces
        // nor merges with the earlier entry.
        ASSERT_EQ(index, stations.count());
        ASSERT_EQ(stations.entry(index).code, code);
        break;
      }
      case 1: {
        int32_t index = routes.add({code, step % 6, input_test::name60(std::to_string(step))});
        ASSERT_EQ(index, routes.count());
        ASSERT_EQ(routes.entry(index).kind, step % 6);
        break;
      }
      default:
        // The same code goes to both ledgers, which have grown differently, so they must not share
        // an index.
        ASSERT_EQ(stations.findFirst(code), scanLedger(stations, code)) << "station " << code;
        ASSERT_EQ(routes.findFirst(code), scanLedger(routes, code)) << "route " << code;
    }
  }
  EXPECT_GT(stations.count(), 1000);
  EXPECT_GT(routes.count(), 1000);
}

TEST(IndexedLookups, EmptyTablesFindNothing) {
  LinkTable table;
  // Key 0, 0 is what a zeroed slot would hold, so an empty table must not take such a slot for a
  // link.
  EXPECT_EQ(table.findFirst(0, 0), std::nullopt);
  StationLedger stations;
  EXPECT_EQ(stations.findFirst(0), std::nullopt);
}

}  // namespace
}  // namespace railconv
