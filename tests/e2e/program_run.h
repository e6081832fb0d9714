// Runs the real railconv binary in a fresh temporary folder and collects what it leaves.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace railconv::e2e {

struct ProgramResult {
  std::string stdoutBytes;
  std::string stderrBytes;
  int exitStatus = -1;
};

// A temporary folder that is removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  // A folder made inside `parent` (to watch that nothing appears beside it).
  explicit TempFolder(const std::filesystem::path& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void writeFile(const std::string& name, const std::string& bytes) const;
  std::string readFile(const std::string& name) const;
  // Every regular file in the folder (not below it), by name, with its bytes.
  std::map<std::string, std::string> files() const;

 private:
  std::filesystem::path path_;
};

// How the program is started: its arguments and the locale it finds in LC_ALL. The locale
// is always the test's own choice; "C" unless a test says otherwise.
struct ProgramStart {
  std::vector<std::string> arguments;
  std::string locale = "C";
  std::string program = RAILCONV_BINARY;
};

// Runs the program in `folder` with `stdinBytes` as its standard input; with nothing, the
// program starts with its standard input closed.
ProgramResult runProgram(const std::filesystem::path& folder,
                         const std::optional<std::string>& stdinBytes,
                         const ProgramStart& start = {});

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> readBytes(const std::filesystem::path& path);

}  // namespace railconv::e2e
