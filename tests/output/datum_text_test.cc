// The Tokyo datum texts of the two file formats state the network's datum parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "output/station_file.h"
#include "output/track_file.h"

namespace railconv {
namespace {

// strtod gives 0 for a part that is no number and ignores what follows a number. Two separators in
// a row add a 0, which the size checks of the callers catch.
std::vector<double> numbersOf(std::string_view text, char separator) {
  std::vector<double> numbers;
  std::stringstream parts{std::string(text)};
  std::string part;
  while (std::getline(parts, part, separator))
    numbers.push_back(std::strtod(part.c_str(), nullptr));
  return numbers;
}

// The two files state one Tokyo datum: station.pot the Bessel ellipsoid's year, the
// differences and the shift in whole metres, the track files the same to seven digits.
TEST(DatumTexts, TheTwoFileFormatsStateOneSetOfParameters) {
  std::vector<double> point = numbersOf(kPointFileTokyoDatum, '/');
  std::vector<double> track = numbersOf(kTrackFileTokyoDatumValues, ' ');
  ASSERT_EQ(point.size(), 6u);
  ASSERT_EQ(track.size(), 5u);
  EXPECT_EQ(point[0], 1841);  // the Bessel ellipsoid's year
  EXPECT_NEAR(point[1], track[0], 1e-3) << "semi-major axis difference";
  // The flattening difference: times 10^4 in station.pot, cut to seven digits in the track file.
  EXPECT_NEAR(point[2], track[1] * 1e4, 1e-6) << "flattening difference";
  for (size_t axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    EXPECT_EQ(point[3 + axis], std::round(track[2 + axis])) << "shift";
  }
}

}  // namespace
}  // namespace railconv
