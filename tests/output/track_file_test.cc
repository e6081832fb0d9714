// The point rows of a track file: latitude and longitude as the double and float of
// n / 36000 degrees give them, over the whole range of the input's coordinates.
#include "output/track_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "network/coordinates.h"
#include "textio/number_format.h"

namespace railconv {
namespace {

// "T  N", F10.7 of the latitude's double, " E", F11.7 of the longitude's float, as the rows
// were first made.
std::string pointRowByDoubles(const Point& point) {
  std::string row = "T  N";
  appendFixed(row, degreesOf(point.lat), 10, 7);
  row += " E";
  appendFixed(row, static_cast<float>(degreesOf(point.lon)), 11, 7);
  return row + "\r\n";
}

TEST(TrackFile, PointRowsShowTheDegreesOfEveryCoordinate) {
  std::mt19937_64 random(20270103);
  std::vector<Point> points;
  for (int32_t n : {0, 1, -1, 17, -17, 36000 * 36, 36000 * 140 - 1, INT32_MAX, INT32_MIN}) {
    points.push_back({n, n});
  }
  for (int i = 0; i < 400000; ++i) {
    // Half over the whole int32 range, half within the degrees that Japan spans.
    auto whole = static_cast<int32_t>(static_cast<uint32_t>(random()));
    auto near = static_cast<int32_t>(random() % (200 * 36000));
    points.push_back(i % 2 == 0 ? Point{whole, near} : Point{near, whole});
  }
  std::string written;
  {
    RecordWriter file(std::make_unique<StringSink>(written), UnitId{});
    writeSegment(file, Name60{}, 1, points);
    file.close();
  }
  std::string expected;
  for (const Point& point : points) expected += pointRowByDoubles(point);
  ASSERT_GE(written.size(), expected.size());
  std::string rows = written.substr(written.size() - expected.size());
  size_t differs = 0;
  while (differs < rows.size() && rows[differs] == expected[differs]) ++differs;
  size_t rowStart =
      rows.rfind('\n', differs) == std::string::npos ? 0 : rows.rfind('\n', differs) + 1;
  EXPECT_EQ(differs, rows.size()) << "got \"" << rows.substr(rowStart, 27) << "\" for \""
                                  << expected.substr(rowStart, 27) << "\"";
}

}  // namespace
}  // namespace railconv
