// What the data check found, as the map page shows it: a layer the user switches on, a mark
// where each finding is, and its rows and text in the card. The map knows nothing of the
// check itself: the caller hands the findings over in this form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/feature_anchor.h"

namespace railconv {

// Where a finding is: the station node, link or written line record it concerns, by its
// place among the features' stations, links or lines; none for a finding without a place.
using MapProblemAnchor = FeatureAnchor;

struct MapProblem {
  int32_t check = 0;  // index into MapProblems::checks
  std::string rows;   // "rows 57, 56", UTF-8
  std::string text;   // UTF-8
  MapProblemAnchor anchor;
};

struct MapProblemCheck {
  std::string title;  // UTF-8
  int64_t count = 0;  // all its findings; the page may hold only the first of them
};

struct MapProblems {
  std::vector<MapProblemCheck> checks;
  std::vector<MapProblem> items;
};

// The page holds at most this many findings of each check: a mark for each of ten thousand
// one-point links would bury the map, and the check's JSON lists them all.
constexpr size_t kMostProblemsEachCheck = 1000;

}  // namespace railconv
