// An interrupt at any point of an export, a driver's close included: the export stops with
// the interrupt and publishes nothing. The interrupt is a progress report that asks to stop
// from its Nth question on; the writers and the guarded file system ask it at every feature
// batch and every read and write, so a sweep over N meets every phase.
#include <gtest/gtest.h>

#include "features/export_failure.h"
#include "tests/gis/export_helpers.h"
#include "tests/support/hand_built_features.h"

namespace railconv::gis_test {
namespace {

class InterruptAt : public ProgressReport {
 public:
  explicit InterruptAt(long question) : question_(question) {}
  void advance(double) override {
    if (stopRequested()) throw ExportFailure(kInterruptedStatusBase + 2, "interrupted (INT)");
  }
  bool stopRequested() const override { return ++asked_ >= question_; }
  long asked() const { return asked_; }

 private:
  long question_;
  mutable long asked_ = 0;
};

// The network a few times over, so that the drivers write more than one buffer.
NetworkFeatures largerFeatures() {
  NetworkFeatures features = sampleFeatures();
  NetworkFeatures one = features;
  for (int copy = 0; copy < 200; ++copy) {
    for (StationFeature station : one.stations) {
      station.code += 10000 * (copy + 1);
      features.stations.push_back(station);
    }
  }
  return features;
}

ExportSummary exportWith(const NetworkFeatures& features, const std::string& format,
                         const std::filesystem::path& output, ProgressReport& progress) {
  FormatCatalog catalog({});
  std::optional<ExportFormat> found = catalog.byName(format);
  if (!found) throw std::runtime_error("no format " + format);
  WriteOptions options;
  bool folder = writesFolderFor(*found, options, output);
  ExportRequest request{
      *found, CrsChoice::wgs84,
      OutputTarget{output,
                   false,
                   folder,
                   {},
                   folder ? std::vector<std::string>{} : found->use.companionExtensions},
      options};
  return exportNetwork(features, request, progress);
}

class InterruptedExport : public ::testing::TestWithParam<std::string> {};

TEST_P(InterruptedExport, StopsInEveryPhaseAndPublishesNothing) {
  const std::string format = GetParam();
  const NetworkFeatures features = largerFeatures();
  ScratchFolder counting;
  InterruptAt never(1L << 40);
  exportWith(features, format, counting / "net", never);
  const long questions = never.asked();
  ASSERT_GT(questions, 3);
  // Every question up to 40, then a spread over the rest: the last ones are the close's.
  std::vector<long> at;
  for (long n = 1; n <= questions; n += n < 40 ? 1 : std::max(1L, questions / 60)) at.push_back(n);
  at.push_back(questions);
  for (long n : at) {
    ScratchFolder folder;
    InterruptAt interrupt(n);
    try {
      exportWith(features, format, folder / "net", interrupt);
      ADD_FAILURE() << format << ": not interrupted at question " << n << " of " << questions;
    } catch (const ExportFailure& failure) {
      EXPECT_EQ(failure.exitStatus(), kInterruptedStatusBase + 2)
          << format << " at " << n << " of " << questions << ": " << failure.message();
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{})
        << format << " at " << n << " of " << questions;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, InterruptedExport,
                         ::testing::Values("GPKG", "KML", "GeoJSON", "FlatGeobuf", "CSV"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace railconv::gis_test
