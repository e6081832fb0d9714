#include "app/railconv/typed_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace railconv {
namespace {

TEST(TypedName, AShellReadsQuotesEscapesAndTheHomeFolder) {
  struct Case {
    const char* typed;
    ShellReading reading;
    std::optional<std::string> read;
  };
  const std::vector<Case> cases = {
      // A path dragged into a GNOME terminal: single quotes and a blank after them.
      {"'/home/u/rail 2K.txt' ", ShellReading::posix, "/home/u/rail 2K.txt"},
      {"\"/home/u/rail 2K.txt\"", ShellReading::posix, "/home/u/rail 2K.txt"},
      {"\"a\\\"b\\\\c\\d\"", ShellReading::posix, "a\"b\\c\\d"},  // \ in "..." before " and \ only
      {"r\\ 2K.txt", ShellReading::posix, "r 2K.txt"},
      {"'it'\\''s.txt'", ShellReading::posix, "it's.txt"},
      {"~/rail.txt", ShellReading::posix, "/home/u/rail.txt"},
      {"~", ShellReading::posix, "/home/u"},
      {"'~/rail.txt'", ShellReading::posix, "~/rail.txt"},  // quoted: no home folder
      {"~other/rail.txt", ShellReading::posix, std::nullopt},
      {"rail.txt", ShellReading::posix, std::nullopt},  // as typed
      {"two words.txt", ShellReading::posix, std::nullopt},
      {"'unclosed.txt", ShellReading::posix, std::nullopt},
      {"ends\\", ShellReading::posix, std::nullopt},
      {"''", ShellReading::posix, std::nullopt},
      {"   ", ShellReading::posix, std::nullopt},
      // Explorer's "Copy as path"; a backslash is a separator on Windows, and "~" no home.
      {"\"D:\\data\\rail 2K.txt\"", ShellReading::windows, "D:\\data\\rail 2K.txt"},
      {" \"D:\\data\\rail.txt\"  ", ShellReading::windows, "D:\\data\\rail.txt"},
      {"'D:\\data\\rail.txt'", ShellReading::windows, std::nullopt},
      {"D:\\data\\r\\ x.txt", ShellReading::windows, std::nullopt},
      {"\"a\"b\".txt\"", ShellReading::windows, std::nullopt},
      {"~/rail.txt", ShellReading::windows, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(nameAsAShellReadsIt(c.typed, "/home/u", c.reading), c.read);
  }
  EXPECT_EQ(nameAsAShellReadsIt("~/rail.txt", "", ShellReading::posix), std::nullopt);
}

// The shell's reading is taken only where the typed bytes name no file and the reading does:
// a file whose name holds the quotes is still found, and a reading of nothing changes nothing.
TEST(TypedName, TheShellsReadingOnlyWhereTheTypedNameNamesNoFile) {
  const std::set<std::string> files = {"'quoted'.txt", "rail 2K.txt", "/home/u/r.txt",
                                       std::string(80, 'n')};
  auto namesAFile = [&](const std::string& name) { return files.count(name) > 0; };
  struct Case {
    std::string typed;
    std::string forTheRun;
  };
  const std::vector<Case> cases = {
      {"'rail 2K.txt'", "rail 2K.txt"},
      {"rail\\ 2K.txt", "rail 2K.txt"},
      {"~/r.txt", "/home/u/r.txt"},
      {"'quoted'.txt", "'quoted'.txt"},  // names a file as typed
      {"'none.txt'", "'none.txt'"},      // its reading names no file either
      {"", ""},
      // The name the run reads is the first 80 bytes: a file by that name is found as typed.
      {std::string(80, 'n') + "more", std::string(80, 'n') + "more"},
      {"'" + std::string(80, 'n') + "'", std::string(80, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(lineForTheRun(c.typed, "/home/u", ShellReading::posix, namesAFile), c.forTheRun);
  }
}

TEST(TypedName, ANameCutAt80BytesGetsAHintSayingWhere) {
  const std::string fits(80, 'a');
  EXPECT_EQ(cutNameHint(fits), "");
  EXPECT_EQ(cutNameHint(fits + "   "), "");  // blanks after the name are no part of it
  EXPECT_EQ(cutNameHint(""), "");
  EXPECT_EQ(cutNameHint(fits + "b.txt"),
            "railconv: a name is read up to its first 80 bytes; this one was cut to '" + fits +
                "', before 'b.txt'\n");
  EXPECT_EQ(nameTheRunReads(fits + "b.txt"), fits);
  EXPECT_EQ(nameTheRunReads("r.txt   "), "r.txt");
}

}  // namespace
}  // namespace railconv
