#include "app/railconv/failure_hint.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace railconv {
namespace {

// The files most often given in place of a railway data file, told by their first bytes; a
// railway data file itself (Shift-JIS, fixed columns) and what cannot be told look like
// nothing else.
TEST(WhatFileLooksLike, TellsTheFilesGivenInsteadOfRailwayData) {
  struct Case {
    std::string bytes;
    FileLooks looks;
  };
  const Case cases[] = {
      {std::string("PK\x03\x04\x14\x00", 6), FileLooks::zipArchive},
      {"PK\x05\x06", FileLooks::zipArchive},
      {"{\"type\":\"FeatureCollection\",\"features\":[]}", FileLooks::geoJson},
      {"\xEF\xBB\xBF\n  {\"type\": \"Feature\"}", FileLooks::geoJson},
      {"code,name,lon,lat\n1,a,139.7,35.6\n", FileLooks::csv},
      // a title with commas, then the counts row
      {"Sendai, Miyagi, 2026\n   16   16   31\n", FileLooks::unknown},
      // 東京 in UTF-8, then in Shift-JIS
      {"    1 \xE6\x9D\xB1\xE4\xBA\xAC\n", FileLooks::utf8Text},
      {"\xEF\xBB\xBF    1    2\n", FileLooks::utf8Text},
      {"    1 \x93\x8C\x8B\x9E\n", FileLooks::unknown},
      // a UTF-8 character cut by the end of what was read
      {"    1 \xE6\x9D\xB1\xE4\xBA", FileLooks::utf8Text},
      {"    3    2    5\n", FileLooks::unknown},
      {"", FileLooks::unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whatFileLooksLike(c.bytes), c.looks) << c.bytes;
  }
}

HintFacts factsFor(std::string firstBytes = "", bool folderExists = true) {
  return {"rail.txt", "/home/user/data", std::move(firstBytes), folderExists};
}

// Each failure a person can act on has a hint that names what to do and what it needs (the
// name and folder, the system's reason); the others have none. English: no language is
// chosen in the tests.
TEST(FailureHint, SaysWhatMostLikelyHappenedAndWhatToDo) {
  struct Case {
    RunFailure failure;
    std::string firstBytes;
    std::vector<std::string> says;
  };
  const std::string noSpace = std::strerror(ENOSPC);
  const Case cases[] = {
      {RunFailure(kFileNotFound, 10, "/home/user/data/in/rail.txt"),
       "",
       {"no file is named \"rail.txt\" in the folder /home/user/data/in ",
        "looked up from /home/user/data", "spelling"}},
      {RunFailure(kCannotOverwrite, 20, "/home/user/data/12a.trk"), "", {"new, empty folder"}},
      {RunFailure(kWriteError, 20, "/home/user/data/station.pot", ENOSPC),
       "",
       {noSpace, "make room on the disk"}},
      {RunFailure(kWriteError, 20, "/home/user/data/station.pot"), "", {"gave no reason"}},
      {RunFailure(kAccessDenied, 10, "/home/user/data/rail.txt"),
       "",
       {"permission denied on /home/user/data/rail.txt", "folder /home/user/data "}},
      {RunFailure(kConversionError, 10, "/home/user/data/rail.txt"),
       "PK\x03\x04",
       {"does not look like a railway data file in Shift-JIS", "zip archive"}},
      {RunFailure(kEndOfFile, 10, "/home/user/data/rail.txt"),
       "{\"type\":\"FeatureCollection\"}",
       {"does not look like", "GeoJSON"}},
      {RunFailure(kConversionError, 10, "/home/user/data/rail.txt"), "a,b,c\n1,2,3\n", {"CSV"}},
      {RunFailure(kConversionError, 10, "/home/user/data/rail.txt"),
       "\xE6\x9D\xB1",
       {"UTF-8", "iconv"}},
      {RunFailure(kConversionError, 10, "/home/user/data/rail.txt"),
       "    3    x\n",
       {"must hold a number"}},
      {RunFailure(kEndOfFile, 10, "/home/user/data/rail.txt"), "    3\n", {"cut short"}},
  };
  for (const Case& c : cases) {
    std::string hint = failureHint(c.failure, factsFor(c.firstBytes));
    EXPECT_TRUE(hint.starts_with("railconv: hint: ")) << hint;
    EXPECT_TRUE(hint.ends_with("\r\n")) << hint;
    EXPECT_EQ(hint.find('\n'), hint.size() - 1) << "one line: " << hint;
    for (const std::string& part : c.says) {
      EXPECT_NE(hint.find(part), std::string::npos) << c.failure.line() << "\n" << hint;
    }
  }
}

// A name whose folder is not there is told by its folder; a control byte of the path is shown
// as the failure line shows it, so the hint stays one line.
TEST(FailureHint, TellsAMissingFolderAndKeepsToOneLine) {
  std::string hint =
      failureHint(RunFailure(kFileNotFound, 10, "/home/usr/data/rail.txt"), factsFor("", false));
  EXPECT_NE(hint.find("there is no folder /home/usr/data "), std::string::npos) << hint;
  hint = failureHint(RunFailure(kFileNotFound, 10, "/home/user/data/rail\n.txt"), factsFor());
  EXPECT_NE(hint.find("\"rail\\x0A.txt\""), std::string::npos) << hint;
  EXPECT_EQ(hint.find('\n'), hint.size() - 1) << hint;
}

TEST(FailureHint, IsNoneWhereNothingMoreCanBeSaid) {
  const RunFailure failures[] = {
      RunFailure(kEndOfFile, 5, "stdin"),
      RunFailure(kConversionError, 5, "stdin"),
      RunFailure(kOutOfMemory, 10, "/home/user/data/rail.txt"),
      RunFailure(kOpenFailure, 20, "/home/user/data/station.pot"),
      RunFailure(kBadFileName, 20, "/home/user/data/x.trk"),
  };
  for (const RunFailure& failure : failures) {
    EXPECT_EQ(failureHint(failure, factsFor("PK\x03\x04")), "") << failure.line();
  }
}

}  // namespace
}  // namespace railconv
