// A railway data file named on the command line is read as if typed at the prompt: the run
// leaves the same console, failure line, exit status and files, byte for byte, as the same
// name given on standard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/folder_checks.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/railway_file_builder.h"
#include "tests/e2e/small_network.h"

namespace railconv::e2e {
namespace {

struct FolderRun {
  ProgramResult result;
  std::map<std::string, std::string> files;
};

// The small network as rail.txt, rail2K.txt and -rail.txt, alone in `folder`, run once
// there (the failure lines name the folder, so both runs of a case use the same one).
FolderRun runInFolder(const TempFolder& folder, const std::optional<std::string>& stdinBytes,
                      const ProgramStart& start) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    std::filesystem::remove_all(entry.path());
  }
  const std::string bytes = smallNetwork().bytes();
  for (const char* name : {"rail.txt", "rail2K.txt", "-rail.txt"}) folder.writeFile(name, bytes);
  FolderRun run{runProgram(folder.path(), stdinBytes, start), {}};
  run.files = folderEntries(folder.path());
  return run;
}

TEST(NamedFile, ConvertsAsIfTheNameWereTyped) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;  // before the name
    std::string name;
    int exitStatus;
  };
  const std::string longName = std::string(81, 'a') + "rail.txt";  // cut at 80 bytes: no file
  const std::vector<Case> cases = {
      {"a Tokyo-datum file", {}, "rail.txt", 0},
      {"2K marks WGS84", {}, "rail2K.txt", 0},
      {"trailing blanks are the field's", {}, "rail.txt   ", 0},
      {"a name after --", {"--"}, "-rail.txt", 0},
      {"with an option before it", {"--file-names", "UTF-8"}, "rail.txt", 0},
      {"a file that is not there", {}, "none.txt", 29},
      {"an empty name", {}, "", 43},
      {"a name over 80 bytes", {}, longName, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramStart typed;
    typed.arguments = c.arguments;
    typed.arguments.erase(std::remove(typed.arguments.begin(), typed.arguments.end(), "--"),
                          typed.arguments.end());
    TempFolder folder;
    const FolderRun reference = runInFolder(folder, c.name + "\n", typed);
    ProgramStart named;
    named.arguments = c.arguments;
    named.arguments.push_back(c.name);
    const FolderRun run =
        runInFolder(folder, std::nullopt, named);  // standard input closed: never read
    EXPECT_EQ(run.result.exitStatus, c.exitStatus) << printable(run.result.stderrBytes);
    EXPECT_EQ(run.result.exitStatus, reference.result.exitStatus);
    EXPECT_EQ(printable(run.result.stdoutBytes, 100000),
              printable(reference.result.stdoutBytes, 100000));
    EXPECT_EQ(run.result.stderrBytes, reference.result.stderrBytes);
    expectSameEntries(run.files, reference.files);
  }
}

}  // namespace
}  // namespace railconv::e2e
