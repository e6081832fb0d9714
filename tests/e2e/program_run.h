// Runs the real railconv binary in a fresh temporary folder and collects what it leaves.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace railconv::e2e {

struct ProgramResult {
  std::string stdoutBytes;
  std::string stderrBytes;
  int exitStatus = -1;  // 128 + the signal's number when a signal ended the program
  bool endedBySignal = false;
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
// is the test's own choice; "C" unless a test says otherwise.
struct ProgramStart {
  std::vector<std::string> arguments;
  std::optional<std::string> locale = "C";  // nothing: LC_ALL as the test process has it
  std::string program = RAILCONV_BINARY;
  std::vector<std::pair<int, unsigned long>> limits;  // setrlimit resources and their values
  std::vector<int> ignoredSignals;                    // ignored when the program starts
  std::string stdoutPath;         // standard output to this file instead of a pipe
  bool nonBlockingInput = false;  // standard input set O_NONBLOCK
  bool closedInput = false;       // started with standard input closed
};

// A program started in a folder whose standard input stays open until closed, for tests
// that act while it runs.
class RunningProgram {
 public:
  RunningProgram(const std::filesystem::path& folder, const ProgramStart& start);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Waits until standard output holds `text`; false when the program ended or 10 s passed.
  bool waitForOutput(std::string_view text);
  // Writes to its standard input (the caller keeps it small enough for a pipe, or the
  // program reads it meanwhile).
  void type(std::string_view bytes);
  void closeInput();
  void sendSignal(int number);
  // Closes the input, collects the rest of its output and its status.
  ProgramResult finish();

 private:
  // Reads what has arrived; false when both outputs are at their end.
  bool collect(int timeoutMs);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  ProgramResult result_;
};

// Runs the program in `folder` with `stdinBytes` as its standard input; with nothing, the
// program starts with its standard input closed. Small inputs only.
ProgramResult runProgram(const std::filesystem::path& folder,
                         const std::optional<std::string>& stdinBytes,
                         const ProgramStart& start = {});

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> readBytes(const std::filesystem::path& path);

}  // namespace railconv::e2e
