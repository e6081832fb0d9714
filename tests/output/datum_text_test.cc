// The Tokyo datum texts of the two file formats state the network's datum parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "network/datum.h"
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

TEST(DatumTexts, ThePointFileStatesTheParametersWithTheShiftInWholeMetres) {
  std::vector<double> values = numbersOf(kPointFileTokyoDatum, '/');
  // Must end the test on a mismatch, since the indexes below go up to 5.
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values[0], 1841);  // the Bessel ellipsoid's year
  EXPECT_DOUBLE_EQ(values[1], tokyo_datum::kSemiMajorAxisDifference);
  // The point file holds the flattening difference multiplied by 10000.
  EXPECT_DOUBLE_EQ(values[2], tokyo_datum::kFlatteningDifference * 1e4);
  EXPECT_EQ(values[3], std::round(tokyo_datum::kShiftX));
  EXPECT_EQ(values[4], std::round(tokyo_datum::kShiftY));
  EXPECT_EQ(values[5], std::round(tokyo_datum::kShiftZ));
}

TEST(DatumTexts, TheTrackFileStatesTheParametersToSevenDigits) {
  std::vector<double> values = numbersOf(kTrackFileTokyoDatumValues, ' ');
  const double parameters[] = {tokyo_datum::kSemiMajorAxisDifference,
                               tokyo_datum::kFlatteningDifference, tokyo_datum::kShiftX,
                               tokyo_datum::kShiftY, tokyo_datum::kShiftZ};
  ASSERT_EQ(values.size(), std::size(parameters));
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    // The tolerance is relative, because one fixed margin would not suit parameters of different
    // size: a value of 100 may be off by 0.0001, and a value of 0 not at all.
    EXPECT_NEAR(values[i], parameters[i], std::abs(parameters[i]) * 1e-6);
  }
}

}  // namespace
}  // namespace railconv
