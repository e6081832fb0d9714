#include "features/network_collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/coordinates.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/railway_text.h"

namespace railconv {
namespace {

using namespace input_test;

const std::string kAozora = "\x90\xC2\x8B\xF3\x90\xFC";  // 青空線

// Three links, the third with the first one's keys; two lines of one route, whose references
// name the second link, no link, then the first keys and the second link again.
std::string twoLinesOfThreeLinks() {
  return titleRow() + headerRow({.linkRows = 6, .lineRows = 4, .routeCount = 1}) +
         linkRecord(1001, 2001, 3) + linkRecord(1002, 2002, 2) + linkRecord(1001, 2001, 4) +
         lineHeaderRow(1, 21000300, 2) + row("  1002  2002  9999  9999") +
         lineHeaderRow(1, 21000300, 2) + row("  1001  2001  1002  2002") +
         routeRow(21000300, 3, kAozora);
}

TEST(NetworkCollector, HoldsEveryLinksPointsOnceAndThePartsNameTheLinkTheirSegmentMatched) {
  MemoryFileSystem files;
  files.files["rail.txt"] = twoLinesOfThreeLinks();
  NetworkFeatures features = collectNetworkFeatures(files, "rail.txt", Datum::tokyo);

  ASSERT_EQ(features.links.size(), 3u);
  const PointRange first{0, 3}, second{3, 2}, third{5, 4};
  EXPECT_EQ(features.links[0].line, first);
  EXPECT_EQ(features.links[1].line, second);
  EXPECT_EQ(features.links[2].line, third);
  ASSERT_EQ(features.points.size(), 9u) << "each link's points once, in file order";
  std::vector<Point> secondPoints = somePoints(2, 1002000);
  for (size_t i = 0; i < secondPoints.size(); ++i) {
    EXPECT_EQ(features.positions(second)[i].lon, degreesOf(secondPoints[i].lon)) << i;
    EXPECT_EQ(features.positions(second)[i].lat, degreesOf(secondPoints[i].lat)) << i;
  }

  // A reference that matches no link adds a segment and no part; keys that two links have
  // take the first of them.
  ASSERT_EQ(features.lines.size(), 2u);
  EXPECT_EQ(features.lines[0].segments, 2);
  EXPECT_EQ(features.lines[0].parts, (std::vector<PointRange>{second}));
  EXPECT_EQ(features.lines[1].segments, 2);
  EXPECT_EQ(features.lines[1].parts, (std::vector<PointRange>{first, second}));
  ASSERT_EQ(features.routes.size(), 1u);
  EXPECT_EQ(features.routes[0].segments, 4);
  EXPECT_EQ(features.routes[0].parts, (std::vector<PointRange>{second, first, second}));
}

}  // namespace
}  // namespace railconv
