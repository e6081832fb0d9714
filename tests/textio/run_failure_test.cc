/*
 * Fixes the one-line text that a RunFailure gives for its number, unit and path, and checks that
 * failRun stops with a failure carrying the values it was given. The lines are compared in full,
 * so a change to the wording of a message has to be made here too. The path is copied byte for
 * byte apart from control bytes, which are escaped.
 */
#include "textio/run_failure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace railconv {
namespace {

TEST(RunFailure, LineTexts) {
  struct Case {
    int number;
    int unit;
    const char* path;
    const char* line;
  };
  const Case cases[] = {
      {9, 10, "/data/rail.txt",
       "railconv: severe (9): permission to access file denied, unit 10, file /data/rail.txt"},
      {10, 20, "/out/21Line.trk",
       "railconv: severe (10): cannot overwrite existing file, unit 20, file /out/21Line.trk"},
      {24, 10, "/full/path",
       "railconv: severe (24): end-of-file during read, unit 10, file /full/path"},
      {29, 10, "/data/missing.txt",
       "railconv: severe (29): file not found, unit 10, file /data/missing.txt"},
      {30, 10, "/data", "railconv: severe (30): open failure, unit 10, file /data"},
      {38, 20, "/out/station.pot",
       "railconv: severe (38): error during write, unit 20, file /out/station.pot"},
      {43, 10, "/work",
       "railconv: severe (43): file name specification error, unit 10, file /work"},
      {64, 10, "/data/rail.txt",
       "railconv: severe (64): input conversion error, unit 10, file /data/rail.txt"},
      {24, 5, "stdin", "railconv: severe (24): end-of-file during read, unit 5, file stdin"},
      // The path goes in as it stands, even when it holds the pattern's own marks.
      {24, 10, "/data/100%d %s.txt",
       "railconv: severe (24): end-of-file during read, unit 10, file /data/100%d %s.txt"},
      // Shift-JIS bytes of 路線 in the path pass unchanged.
      {38, 10, "/out/\x98\x48\x90\xFC.txt",
       "railconv: severe (38): error during write, unit 10, file /out/\x98\x48\x90\xFC.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The table holds the numbers as they appear in the message, hence the cast.
    RunFailure failure(static_cast<FailureNumber>(c.number), c.unit, c.path);
    EXPECT_EQ(failure.line(), c.line);
  }
}

// A control byte cannot show on one line: each is \xHH; a blank and bytes from 0x80 stay.
TEST(RunFailure, ControlBytesOfThePathAreEscaped) {
  // The length of 16 is needed because the path contains a NUL, where a plain C string would end.
  // The backslash before ".txt" is not doubled in the result.
  RunFailure failure(kBadFileName, 10, std::string("/in\0\r\n\t\x1F\x7F \x80\\.txt", 16));
  EXPECT_EQ(failure.line(),
            "railconv: severe (43): file name specification error, unit 10, file "
            "/in\\x00\\x0D\\x0A\\x09\\x1F\\x7F \x80\\.txt");
}

// The constant is a ready text with its own CR LF, while line() returns none. This keeps the two
// wordings in step.
TEST(RunFailure, TheLineWithoutAFileIsThatOfFailure41OnTheConsoleInput) {
  EXPECT_EQ(std::string(kOutOfMemoryWithoutAFileLine),
            RunFailure(kOutOfMemory, 5, "stdin").line() + "\r\n");
}

TEST(RunFailure, FailRunCarriesNumberUnitAndPath) {
  // runToOutcome turns the stop into a value, so the test can go on and look at it.
  std::optional<RunFailure> failure =
      runToOutcome([] { failRun(kEndOfFile, 10, "/data/rail.txt"); }).failure;
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->number(), 24);
  EXPECT_EQ(failure->unit(), 10);
  EXPECT_EQ(failure->path(), "/data/rail.txt");
  EXPECT_EQ(failure->line(),
            "railconv: severe (24): end-of-file during read, unit 10, file /data/rail.txt");
}

}  // namespace
}  // namespace railconv
