/*
 * Checks how a line's route code is turned into two ledger positions: the entry of the code itself
 * and the entry whose track file takes the line's segments. RouteResolver works on the ledger it
 * is given and appends codes it does not find, so the result of a call can depend on the calls
 * before it. TrackFileProgress is tested apart from it, on bare positions.
 */
#include "network/route_resolution.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "input/capacities.h"
#include "tests/support/railway_text.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

using input_test::name60;

const std::string kAozora = "\x90\xC2\x8B\xF3\x90\xFC";          // 青空線
const std::string kMarker = "\x96\xB3\x96\xBC\x98\x48\x90\xFC";  // 無名路線

// Entries keep the order of the codes, so the first code has position 1. Repeated codes are added
// again, not merged.
RouteLedger ledgerOf(std::initializer_list<int64_t> codes) {
  RouteLedger routes;
  for (int64_t code : codes) routes.add({code, 3, name60(kAozora)});
  return routes;
}

TEST(RouteResolution, LineAndFileRouteOfLedgerCodes) {
  // For 21000301, code mod 100 is 1, so its base is 21000301 - 1 = 21000300, at position 1. That
  // code also stands at position 4, but the first entry wins. For -21000301 the remainder in C++
  // is -1, so no base is looked for.
  struct Case {
    const char* name;
    int64_t code;
    int32_t lineRoute;
    int32_t fileRoute;
  };
  // 1: 21000300, 2: 21000301, 3: 21000402 (its base 21000400 is not in the ledger),
  // 4: 21000300 again, 5: -21000301.
  const Case cases[] = {
      {"a base route", 21000300, 1, 1},
      {"a branch whose base is in the ledger goes to the base's file", 21000301, 2, 1},
      {"a branch without its base keeps its own file", 21000402, 3, 3},
      {"a negative code is no branch (code mod 100 is not above 0)", -21000301, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteLedger routes = ledgerOf({21000300, 21000301, 21000402, 21000300, -21000301});
    RouteResolver resolver(routes);
    RouteChoice choice = resolver.resolve(c.code);
    EXPECT_EQ(choice.lineRoute, c.lineRoute);
    EXPECT_EQ(choice.fileRoute, c.fileRoute);
    EXPECT_EQ(resolver.unnamedCount(), 0);
    EXPECT_EQ(routes.count(), 5);
  }
}

TEST(RouteResolution, AnUnnamedCodeIsAppendedOnceAndFoundAfterwards) {
  RouteLedger routes = ledgerOf({21000300});
  RouteResolver resolver(routes);
  RouteChoice first = resolver.resolve(33000100);
  EXPECT_EQ(first.lineRoute, 2);
  EXPECT_EQ(first.fileRoute, 2);
  RouteChoice second = resolver.resolve(33000100);
  EXPECT_EQ(second.lineRoute, 2);
  EXPECT_EQ(second.fileRoute, 2);
  // Counts the codes that were appended, not the lines that used them: two calls, one unnamed
  // route.
  EXPECT_EQ(resolver.unnamedCount(), 1);
  ASSERT_EQ(routes.count(), 2);
  const RouteEntry& added = routes.entry(2);
  EXPECT_EQ(added.code, 33000100);
  EXPECT_EQ(added.kind, kUnnamedRouteKind);
  EXPECT_EQ(std::string(view(added.name)), std::string(view(name60("33000100" + kMarker))));
  EXPECT_TRUE(holdsUnnamedMarker(added.name));
  EXPECT_TRUE(resolver.isUnnamed(2));
  EXPECT_FALSE(resolver.isUnnamed(1));
}

// The first line of an unnamed branch code makes its own route; from then on the code has an
// entry, and as a branch of a ledger route its lines go to the base's file.
TEST(RouteResolution, AnUnnamedBranchOfALedgerRouteGoesToTheBaseFromItsSecondLine) {
  RouteLedger routes = ledgerOf({21000300});
  RouteResolver resolver(routes);
  RouteChoice first = resolver.resolve(21000305);
  EXPECT_EQ(first.lineRoute, 2);
  EXPECT_EQ(first.fileRoute, 2);
  RouteChoice second = resolver.resolve(21000305);
  EXPECT_EQ(second.lineRoute, 2);
  EXPECT_EQ(second.fileRoute, 1);
  EXPECT_EQ(resolver.unnamedCount(), 1);
}

// The codes are multiples of 100, so none is a branch and line and file route cannot differ. They
// leave exactly one place free, which 99999900 takes.
TEST(RouteResolution, AFullLedgerStopsAtTheNextUnnamedCode) {
  RouteLedger routes;
  for (int32_t k = 1; k <= kRouteLedgerCapacity.limit - 1; ++k)
    routes.add({k * 100, 3, name60("R")});
  RouteResolver resolver(routes);
  EXPECT_EQ(resolver.resolve(99999900).lineRoute,
            kRouteLedgerCapacity.limit);          // the last entry that fits
  EXPECT_EQ(resolver.resolve(100).lineRoute, 1);  // known codes still resolve
  std::optional<CapacityLimit> limit;
  try {
    resolver.resolve(99999800);
  } catch (const CapacityStop& stop) {
    limit = stop.limit();
  }
  // Without the exception limit stays empty, and reading it would be undefined.
  ASSERT_TRUE(limit.has_value());
  EXPECT_EQ(limit->text, "nrt over NNRT");
  EXPECT_EQ(limit->value, kRouteLedgerCapacity.limit + 1);
  // The stop comes before anything is added: the value reported is the entry that would have been
  // needed, while the ledger still holds its limit.
  EXPECT_EQ(routes.count(), kRouteLedgerCapacity.limit);
}

// Each file route has a count of its own. Route 3 gets 1 and 2, route 1 then starts at 1, and
// route 3 goes on with 3. A claim succeeds the first time only, and a refused one does not reset
// the numbering.
TEST(TrackFileProgress, OneTrackFilePerFileRouteAndSegmentsNumberedAcrossItsLines) {
  TrackFileProgress progress;
  EXPECT_TRUE(progress.claimTrackFile(3));
  EXPECT_EQ(progress.nextSegment(3), 1);
  EXPECT_EQ(progress.nextSegment(3), 2);
  EXPECT_TRUE(progress.claimTrackFile(1));
  EXPECT_EQ(progress.nextSegment(1), 1);
  EXPECT_FALSE(progress.claimTrackFile(3));
  EXPECT_EQ(progress.nextSegment(3), 3);
  EXPECT_FALSE(progress.claimTrackFile(1));
}

}  // namespace
}  // namespace railconv
