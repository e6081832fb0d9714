// The station lines of station.pot: each coordinate as ddd'mm'ss't, its parts truncated, and
// asterisks for a part that does not fit.
#include "output/station_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace railconv {
namespace {

// written is declared before file and so outlives the sink that writes into it. The text is taken
// only after close().
std::string stationLine(std::string_view label, int32_t lat, int32_t lon) {
  std::string written;
  RecordWriter file(std::make_unique<StringSink>(written), UnitId{});
  NodeRecord node;
  node.nodeLat = lat;
  node.nodeLon = lon;
  writeStationLine(file, label, node);
  file.close();
  return written;
}

// n counts tenths of a second: 36000 to a degree, 600 to a minute, 10 to a second. 5031616 gives
// 139'46'01'6. Good for 0 up to just below 1000 degrees, where each part fits its width.
std::string coordinateByPrintf(int32_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%03d'%02d'%02d'%d", n / 36000, n % 36000 / 600, n % 600 / 10,
                n % 10);
  return text;
}

TEST(StationFile, LinesShowDegreesMinutesSecondsAndTenths) {
  std::mt19937 random(20270104);
  for (int i = 0; i < 100000; ++i) {
    auto lat = static_cast<int32_t>(random() % (1000 * 36000));
    auto lon = static_cast<int32_t>(random() % (1000 * 36000));
    // The first rounds put the ends of the range into the latitude: 0 and 35999999, which is
    // 999'59'59'9.
    if (i < 4) lat = i % 2 == 0 ? 0 : 1000 * 36000 - 1;
    std::string expected = "ORD=POI/tex=NAME/ido=" + coordinateByPrintf(lat) +
                           "/kei=" + coordinateByPrintf(lon) +
                           "/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00\r\n";
    ASSERT_EQ(stationLine("NAME", lat, lon), expected);
  }
}

TEST(StationFile, APartThatDoesNotFitIsAsterisks) {
  struct Case {
    int32_t n;
    std::string_view text;
  };
  // Each part is judged alone. -1 has zero degrees, minutes and seconds, and only its tenth, -1,
  // is too wide. The second value splits into -2, -3, -4 and -5, and a sign beside the full number
  // of digits fits nowhere. INT32_MAX has 59652 degrees, too many for three places, but its other
  // parts are shown.
  const Case cases[] = {
      {-1, "000'00'00'*"},
      {-36000 * 2 - 600 * 3 - 45, "***'**'**'*"},
      {1000 * 36000, "***'00'00'0"},
      {INT32_MAX, "***'19'24'7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(stationLine("X", c.n, 0), "ORD=POI/tex=X/ido=" + std::string(c.text) +
                                            "/kei=000'00'00'0/alt=-1/col=12/pda=01-JAN-95/"
                                            "pti=00:00:00\r\n");
  }
}

}  // namespace
}  // namespace railconv
