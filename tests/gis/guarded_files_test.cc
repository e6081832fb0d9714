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

// A driver that seeks back to patch a header, reads what it wrote and appends: the guard's
// own buffer puts every byte where stdio would have.
TEST(WriteGuard, BytesLandWhereTheDriverPutThemAroundSeeksAndReads) {
  ScratchFolder folder;
  WriteGuard guard;
  std::string path = guard.guardedPath(folder / "patched.bin");
  VSILFILE* file = VSIFOpenL(path.c_str(), "w+b");
  ASSERT_NE(file, nullptr);
  VSIFWriteL("header--body", 1, 12, file);
  VSIFSeekL(file, 6, SEEK_SET);
  VSIFWriteL("!!", 1, 2, file);
  VSIFSeekL(file, 0, SEEK_SET);
  char read[12] = {};
  EXPECT_EQ(VSIFReadL(read, 1, sizeof read, file), sizeof read);
  EXPECT_EQ(std::string(read, sizeof read), "header!!body");
  EXPECT_EQ(VSIFReadL(read, 1, 1, file), 0u);
  EXPECT_TRUE(VSIFEofL(file));
  VSIFSeekL(file, 0, SEEK_END);
  EXPECT_EQ(VSIFTellL(file), 12u);
  VSIFWriteL("+tail", 1, 5, file);
  EXPECT_EQ(VSIFTruncateL(file, 15), 0);
  EXPECT_EQ(VSIFCloseL(file), 0);
  EXPECT_EQ(readFileBytes(folder / "patched.bin"), "header!!body+ta");
  EXPECT_EQ(guard.failure(), std::nullopt);

  VSILFILE* more = VSIFOpenL(path.c_str(), "ab");
  ASSERT_NE(more, nullptr);
  VSIFWriteL("il", 1, 2, more);
  EXPECT_EQ(VSIFCloseL(more), 0);
  EXPECT_EQ(readFileBytes(folder / "patched.bin"), "header!!body+tail");
}

// A file that cannot be created is a refusal kept by the guard, answered with a handle that
// takes nothing (a driver that does not look at the open goes on safely); a file to update
// that is not there is only the driver's question.
TEST(WriteGuard, ARefusedCreateIsKeptAndAnsweredWithAHandleThatTakesNothing) {
  ScratchFolder folder;
  WriteGuard guard;
  EXPECT_EQ(VSIFOpenL(guard.guardedPath(folder / "absent.dbf").c_str(), "r+b"), nullptr);
  EXPECT_EQ(guard.failure(), std::nullopt);
  VSILFILE* refused = VSIFOpenL(guard.guardedPath(folder / "no" / "net.cpg").c_str(), "wb");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(VSIFWriteL("UTF-8", 1, 5, refused), 0u);
  EXPECT_EQ(VSIFCloseL(refused), 0);
  EXPECT_EQ(guard.failure().value_or(""), "cannot create " + (folder / "no" / "net.cpg").string() +
                                              ": No such file or directory");
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace railconv::gis_test
