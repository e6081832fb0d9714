#include "map/page_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "features/japan_area.h"
#include "map/page_geometry.h"
#include "tests/map/varint_reader.h"
#include "tests/support/hand_built_features.h"

namespace railconv {
namespace {

struct ReadRoute {
  std::vector<std::vector<UnitPoint>> outline;
  std::vector<std::vector<UnitPoint>> detail;
  std::vector<std::vector<size_t>> far;  // indices into the outline
};

// Reads the streams as the page does: the outlines of every route first, then each route's
// detail from where the counts say it starts.
std::vector<ReadRoute> readBack(const PageLines& lines, size_t routes) {
  VarintReader counts{lines.counts}, xs{lines.outlineXs}, ys{lines.outlineYs};
  std::vector<ReadRoute> read(routes);
  std::vector<std::vector<size_t>> points(routes);
  std::vector<std::array<size_t, 3>> starts(routes);
  std::array<size_t, 3> at{};
  UnitPoint last;
  for (size_t r = 0; r < routes; ++r) {
    for (uint64_t runs = counts.unsignedValue(); runs > 0; --runs) {
      points[r].push_back(counts.unsignedValue());
      read[r].outline.emplace_back();
      uint64_t kept = counts.unsignedValue();
      read[r].far.emplace_back(1, 0);
      for (uint64_t far = counts.unsignedValue(); far > 1; --far) {
        read[r].far.back().push_back(read[r].far.back().back() + counts.unsignedValue());
      }
      EXPECT_EQ(read[r].far.back().back() + 1, kept) << "the far points end where the run does";
      for (; kept > 0; --kept) {
        last = {last.x + xs.value(), last.y + ys.value()};
        read[r].outline.back().push_back(last);
      }
    }
    starts[r] = at;
    for (size_t& stream : at) stream += counts.unsignedValue();
  }
  for (size_t r = 0; r < routes; ++r) {
    VarintReader gaps{lines.gaps, starts[r][0]}, dxs{lines.detailXs, starts[r][1]},
        dys{lines.detailYs, starts[r][2]};
    for (const std::vector<UnitPoint>& outline : read[r].outline) {
      read[r].detail.emplace_back();
      for (size_t k = 0; k < outline.size(); ++k) {
        UnitPoint p = outline[k];
        read[r].detail.back().push_back(p);
        if (k + 1 == outline.size()) break;
        for (uint64_t g = gaps.unsignedValue(); g > 0; --g) {
          p = {p.x + dxs.value(), p.y + dys.value()};
          read[r].detail.back().push_back(p);
        }
      }
    }
    for (size_t run = 0; run < points[r].size(); ++run) {
      EXPECT_EQ(read[r].detail[run].size(), points[r][run]) << "route " << r << " run " << run;
    }
  }
  return read;
}

TEST(PageLines, OutlinesAndTheirDetailReadBackToEveryPointOfTheRoutes) {
  // A long noisy route (points metres apart, a few metres off the line) among the small
  // network's: far out its outline keeps a few, and read back with the detail they are every
  // point the page draws close in, route by route from where the counts say.
  NetworkFeatures network = sendaiNetwork();
  Polyline noisy;
  for (int i = 0; i <= 4000; ++i) {
    noisy.push_back(
        {140.6 + i * 0.0001, 38.2 + 0.05 * std::sin(i / 300.0) + ((i * 7919) % 11 - 5) * 4e-6});
  }
  network.routes[1].parts = {appendPoints(network, noisy)};
  MapSize size{1600, 1000};
  MapProjection projection(boundsOf(network).value_or(kJapanBounds), size, 48);
  double maxZoom = pageMaxZoom(projection);
  int64_t units = pageUnitsPerPixel(maxZoom);
  PageLines lines = pageLines(network, projection, size, maxZoom, units);
  std::vector<ReadRoute> read = readBack(lines, network.routes.size());
  const ReadRoute& long_ = read[1];
  ASSERT_EQ(long_.detail.size(), 1u);
  EXPECT_LT(long_.outline[0].size() * 2, long_.detail[0].size()) << "far out, fewer points";
  EXPECT_GT(long_.detail[0].size(), 400u) << "close in, the curve";
  EXPECT_LT(long_.far[0].size(), long_.outline[0].size()) << "farther out, fewer still";
  // Each run's outline starts and ends where its detail does, and every point of the detail
  // is one of the data's.
  for (const ReadRoute& route : read) {
    for (size_t run = 0; run < route.detail.size(); ++run) {
      EXPECT_EQ(route.detail[run].front(), route.outline[run].front());
      EXPECT_EQ(route.detail[run].back(), route.outline[run].back());
    }
  }
  for (UnitPoint p : long_.detail[0]) {
    double best = INFINITY;
    for (LonLat q : noisy) {
      MapPoint m = projection.toMap(q);
      best = std::min(
          best, std::hypot(m.x - double(p.x) / double(units), m.y - double(p.y) / double(units)));
    }
    EXPECT_LE(best * maxZoom, 0.71) << "a point the data has, to half a unit each way";
  }
}

}  // namespace
}  // namespace railconv
