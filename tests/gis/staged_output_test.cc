// OUTPUT appears whole or not at all: what an export leaves when OUTPUT exists, when it may be
// replaced, and when the writing fails half-way.
#include "gis/staged_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "features/export_failure.h"
#include "tests/gis/export_helpers.h"
#include "tests/gis/tool_run.h"
#include "tests/support/hand_built_features.h"

namespace railconv::gis_test {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file, so the text can be read back on the next line. An existing file is cut to the new text.
  std::ofstream(path, std::ios::binary) << text;
}

// Returns 0 when `run` ends without an ExportFailure, and `message` is then left as it was. An
// exception of another type passes through and fails the calling test.
int failureStatus(const std::function<void()>& run, std::string* message = nullptr) {
  try {
    run();
  } catch (const ExportFailure& failure) {
    if (message) *message = failure.message();
    return failure.exitStatus();
  }
  return 0;
}

TEST(StagedOutput, AnExistingOutputNeedsOverwrite) {
  ScratchFolder folder;
  writeText(folder / "net.gpkg", "earlier");
  std::string message;
  EXPECT_EQ(
      failureStatus([&] { exportAs(sampleFeatures(), "GPKG", folder / "net.gpkg"); }, &message),
      kOutputExistsStatus);
  EXPECT_EQ(message, "exists; give --overwrite to replace it");
  EXPECT_EQ(readFileBytes(folder / "net.gpkg"), "earlier");
  // names() lists what lies in the folder, so a temporary file left beside the output would show
  // up as a second name.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"net.gpkg"});

  exportAs(sampleFeatures(), "GPKG", folder / "net.gpkg", CrsChoice::wgs84, true);
  // The sample has the stations 1001, 1002 and 1003, so three rows show that the earlier text gave
  // way to a readable data set.
  EXPECT_EQ(readLayer(folder / "net.gpkg", "stations").rows.size(), 3u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"net.gpkg"});
}

TEST(StagedOutput, AFolderIsReplacedOnlyWhenItHoldsAnExport) {
  ScratchFolder folder;
  fs::path output = folder / "shapes";
  exportAs(sampleFeatures(), "ESRI Shapefile", output);
  exportAs(sampleFeatures(), "ESRI Shapefile", output, CrsChoice::native, true);
  // The sample is on the Tokyo datum and the second export asked for native coordinates, so its
  // projection file has to name that datum.
  EXPECT_NE(readFileBytes(output / "stations.prj").find("Tokyo"), std::string::npos);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"shapes"});

  writeText(output / "notes.txt", "mine");
  std::string message;
  EXPECT_EQ(
      failureStatus(
          [&] { exportAs(sampleFeatures(), "ESRI Shapefile", output, CrsChoice::wgs84, true); },
          &message),
      kOutputExistsStatus);
  EXPECT_EQ(message,
            "is a folder that holds other files than an export writes (notes.txt); it is not "
            "replaced");
  EXPECT_EQ(readFileBytes(output / "notes.txt"), "mine");
  // The refused export asked for WGS 84. The projection file still naming Tokyo shows that the
  // shapefiles already there were not rewritten.
  EXPECT_NE(readFileBytes(output / "stations.prj").find("Tokyo"), std::string::npos);
}

// Overwrite is on in both halves, so the refusal comes from the kind of the existing entry alone:
// first a folder where a single file is to go, then a file where a folder is to go.
TEST(StagedOutput, AFileAndAFolderDoNotReplaceEachOther) {
  ScratchFolder folder;
  fs::create_directory(folder / "net.gpkg");
  EXPECT_EQ(failureStatus([&] {
              exportAs(sampleFeatures(), "GPKG", folder / "net.gpkg", CrsChoice::wgs84, true);
            }),
            kOutputExistsStatus);
  writeText(folder / "shapes", "a file");
  EXPECT_EQ(failureStatus([&] {
              exportAs(sampleFeatures(), "ESRI Shapefile", folder / "shapes", CrsChoice::wgs84,
                       true);
            }),
            kOutputExistsStatus);
  EXPECT_EQ(readFileBytes(folder / "shapes"), "a file");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"net.gpkg", "shapes"}));
}

TEST(StagedOutput, TheRailwayDataFileIsNeverReplaced) {
  ScratchFolder folder;
  writeText(folder / "rail.txt", "railway data");
  // A hard link gives the data file a second name with the same identity, so comparing paths would
  // not reveal it.
  ASSERT_EQ(::link((folder / "rail.txt").c_str(), (folder / "rail.gpkg").c_str()), 0);
  ASSERT_EQ(fs::create_directory(folder / "shapes"), true);
  ASSERT_EQ(::link((folder / "rail.txt").c_str(), (folder / "shapes" / "stations.txt").c_str()), 0);
  FormatCatalog catalog({});
  struct Case {
    std::string format;
    fs::path output;
  };
  // The data file is met in three ways: under its own path, through its second name, and as an
  // entry of the folder to be replaced. Overwrite is on each time and must not help.
  for (const Case& c : {Case{"GPKG", folder / "rail.txt"}, Case{"GPKG", folder / "rail.gpkg"},
                        Case{"ESRI Shapefile", folder / "shapes"}}) {
    ExportFormat format = *catalog.byName(c.format);
    ExportRequest request{
        format, CrsChoice::wgs84,
        OutputTarget{c.output, true, format.writesFolder(), fileIdentity(folder / "rail.txt")},
        WriteOptions{}};
    SilentProgress progress;
    EXPECT_EQ(failureStatus([&] { exportNetwork(sampleFeatures(), request, progress); }),
              kOutputExistsStatus)
        << c.output;
  }
  EXPECT_EQ(readFileBytes(folder / "rail.txt"), "railway data");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"rail.gpkg", "rail.txt", "shapes"}));
}

// A writer that leaves a file and then fails, as a full disk would have it.
class FailingWriter : public NetworkWriter {
 public:
  std::vector<WrittenLayer> write(const NetworkFeatures&, const OutputCrs&, const fs::path& target,
                                  ProgressReport&) override {
    // The half-written file must exist before the exception, or the test would not show that it is
    // cleared away.
    writeText(target, "half");
    // The message carries the path that the writer was given. The test below expects the requested
    // output path in that place.
    throw ExportFailure(kOutputRefusedStatus, "GDAL: " + target.string() + ": disk full");
  }
};

TEST(StagedOutput, AFailedWriteLeavesNothingAndTheEarlierOutputStays) {
  ScratchFolder folder;
  writeText(folder / "net.gpkg", "earlier");
  // The format is put together by hand, so that exportNetwork runs its usual course around a
  // writer that is bound to fail.
  ExportFormat format{
      "Failing", "", {}, {}, [](const WriteOptions&) { return std::make_unique<FailingWriter>(); }};
  ExportRequest request{format, CrsChoice::wgs84,
                        OutputTarget{folder / "net.gpkg", true, false, {}}, WriteOptions{}};
  SilentProgress progress;
  std::string message;
  EXPECT_EQ(failureStatus([&] { exportNetwork(sampleFeatures(), request, progress); }, &message),
            kOutputRefusedStatus);
  EXPECT_EQ(message, "GDAL: " + (folder / "net.gpkg").string() + ": disk full")
      << "the private name does not show";
  // Overwrite was granted, yet the earlier file may go only once its successor is complete, so a
  // failed write must leave its bytes alone.
  EXPECT_EQ(readFileBytes(folder / "net.gpkg"), "earlier");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"net.gpkg"});
}

TEST(StagedOutput, GdalRefusalsAndMissingFoldersLeaveNothing) {
  ScratchFolder folder;
  std::string message;
  EXPECT_EQ(failureStatus([&] { exportAs(sampleFeatures(), "GPKG", folder / "no" / "n.gpkg"); },
                          &message),
            kOutputRefusedStatus);
  EXPECT_EQ(message, "cannot write in " + (folder / "no").string() + ": No such file or directory");
  // The missing parent folder is not created on the way to the refusal.
  EXPECT_TRUE(folder.names().empty());
}

TEST(AbsoluteOutputPath, NamesAFile) {
  EXPECT_EQ(absoluteOutputPath("/a/b/../net.gpkg"), "/a/net.gpkg");
  EXPECT_EQ(absoluteOutputPath("/a/shapes/"), "/a/shapes");
  // Each of these leaves no file name once it is resolved: "a/..", for example, comes down to the
  // current folder.
  for (const char* none : {"", ".", "/", "..", "a/.."}) {
    EXPECT_THROW(absoluteOutputPath(none), ExportFailure) << none;
  }
}

}  // namespace
}  // namespace railconv::gis_test
