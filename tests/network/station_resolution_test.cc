/*
 * Checks how a station code finds its place in the station ledger and how a label is cut from a
 * 60-byte name. StationResolver appends an entry for a code it does not find, so later calls with
 * that code find the entry, which still counts as not from the ledger. stationLabel works on the
 * name alone and needs no resolver.
 */
#include "network/station_resolution.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "input/capacities.h"
#include "tests/support/railway_text.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

using input_test::name60;

const std::string kAozoraEki = "\x90\xC2\x8B\xF3\x89\x77";  // 青空駅
const std::string kUnnamed = "\x96\xB3\x96\xBC\x89\x77";    // 無名駅

// Code 1001 stands at positions 1 and 3, and the first one is taken. Known codes leave the ledger
// as it was, so the count stays 3.
TEST(StationResolution, LedgerCodesNameTheirFirstEntry) {
  StationLedger stations;
  stations.add({1001, name60(kAozoraEki)});
  stations.add({1002, name60("B")});
  stations.add({1001, name60("second")});
  StationResolver resolver(stations);
  StationChoice first = resolver.resolve(1001);
  EXPECT_EQ(first.index, 1);
  EXPECT_TRUE(first.inLedger);
  EXPECT_EQ(resolver.resolve(1002).index, 2);
  EXPECT_EQ(resolver.unnamedCount(), 0);
  EXPECT_EQ(stations.count(), 3);
}

TEST(StationResolution, AnUnknownCodeIsAppendedOnceAsAnUnnamedStation) {
  StationLedger stations;
  stations.add({1001, name60(kAozoraEki)});
  StationResolver resolver(stations);
  StationChoice first = resolver.resolve(77);
  StationChoice again = resolver.resolve(77);
  EXPECT_EQ(first.index, 2);
  EXPECT_FALSE(first.inLedger);
  EXPECT_EQ(again.index, 2);
  EXPECT_FALSE(again.inLedger) << "an appended entry found again is still not from the ledger";
  EXPECT_EQ(resolver.unnamedCount(), 1);
  // The name of an appended station is its code filled with zeros to ten digits, then the marker:
  // 77 gives "0000000077" and six bytes of marker.
  EXPECT_EQ(std::string(view(stations.entry(2).name)),
            std::string(view(name60("0000000077" + kUnnamed))));
  EXPECT_EQ(stationLabel(stations.entry(2).name), "0000000077" + kUnnamed);
}

TEST(StationResolution, LabelsEndAtTheFirstBlankAndNeverHoldHalfACharacter) {
  struct Case {
    const char* name;
    std::string text;
    std::string label;
  };
  const std::string kSen = "\x90\xFC";  // 線
  // A two-byte character after 55 letters would fill bytes 56 and 57, so it is dropped whole and
  // 55 bytes remain; after 54 letters it fills 55 and 56 and stays. In the last case the blank
  // ends the text first, which leaves a lead byte without its partner.
  const Case cases[] = {
      {"up to the first blank", kAozoraEki + " east", kAozoraEki},
      {"at most 56 bytes", std::string(58, 'a'), std::string(56, 'a')},
      {"a character over byte 56 is dropped", std::string(55, 'a') + kSen + "b",
       std::string(55, 'a')},
      {"a character ending at byte 56 stays", std::string(54, 'a') + kSen + "b",
       std::string(54, 'a') + kSen},
      {"a lead byte before the blank is dropped", "ab\x90 cd", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stationLabel(name60(c.text)), c.label);
  }
}

// Code j is put at position j, which is why code 7 is expected at 7 even when the ledger is full.
// The negative codes cannot be among those added, so -5 takes the last place and -6 finds none.
TEST(StationResolution, AFullLedgerStopsAtTheNextUnknownCode) {
  StationLedger stations;
  for (int32_t j = 1; j <= kStationLedgerCapacity.limit - 1; ++j) stations.add({j, name60("S")});
  StationResolver resolver(stations);
  EXPECT_EQ(resolver.resolve(-5).index, kStationLedgerCapacity.limit);  // the last entry that fits
  EXPECT_EQ(resolver.resolve(7).index, 7);
  std::optional<CapacityLimit> limit;
  try {
    resolver.resolve(-6);
  } catch (const CapacityStop& stop) {
    limit = stop.limit();
  }
  ASSERT_TRUE(limit.has_value());
  EXPECT_EQ(limit->text, "nst over NNST");
  EXPECT_EQ(limit->value, kStationLedgerCapacity.limit + 1);
  EXPECT_EQ(stations.count(), kStationLedgerCapacity.limit);
}

}  // namespace
}  // namespace railconv
