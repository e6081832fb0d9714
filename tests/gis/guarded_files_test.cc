// The guard under GDAL's file system: a refusal that a buffered write hides from the driver is
// kept, and what succeeds leaves no trace.
#include "gis/guarded_files.h"

#include <cpl_vsi.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/gis/tool_run.h"

namespace railconv::gis_test {
namespace {

// Writes `text` through GDAL's buffered VSI file at `path` and closes it, as a driver does,
// looking at no result.
void writeAsADriverDoes(const std::string& path, const std::string& text) {
  VSILFILE* file = VSIFOpenL(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  VSIFWriteL(text.data(), 1, text.size(), file);
  VSIFCloseL(file);
}

TEST(WriteGuard, KeepsTheRefusalOfAFullDevice) {
  WriteGuard guard;
  writeAsADriverDoes(guard.guardedPath("/dev/full"), "a few bytes that stdio holds back");
  EXPECT_EQ(guard.failure().value_or(""), "cannot write /dev/full: No space left on device");
}

TEST(WriteGuard, WritesTheSameFileAndKeepsNothingWhenAllSucceeds) {
  ScratchFolder folder;
  WriteGuard guard;
  std::string path = guard.guardedPath(folder / "net.json");
  EXPECT_TRUE(path.ends_with((folder / "net.json").string())) << path;
  writeAsADriverDoes(path, "{}\n");
  VSIStatBufL info;
  EXPECT_EQ(VSIStatL(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 3);
  EXPECT_EQ(readFileBytes(folder / "net.json"), "{}\n");
  EXPECT_EQ(guard.failure(), std::nullopt);
  EXPECT_EQ(guard.withoutPrefix("cannot open " + path),
            "cannot open " + (folder / "net.json").string());
}

TEST(WriteGuard, EachGuardKeepsItsOwnRefusals) {
  WriteGuard full;
  WriteGuard fine;
  ScratchFolder folder;
  writeAsADriverDoes(full.guardedPath("/dev/full"), "bytes");
  writeAsADriverDoes(fine.guardedPath(folder / "a.txt"), "bytes");
  EXPECT_TRUE(full.failure().has_value());
  EXPECT_FALSE(fine.failure().has_value());
}

}  // namespace
}  // namespace railconv::gis_test
