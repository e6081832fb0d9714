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
  std::string stdoutPath;          // standard output to this file instead of a pipe
  bool nonBlockingInput = false;   // standard input set O_NONBLOCK
  bool nonBlockingOutput = false;  // standard output set O_NONBLOCK
  // Standard output's pipe made as small as it can be and filled before the program starts to
  // leave only this much room, so that the program blocks at a known row until the test reads.
  // The result's stdoutBytes begin with the filling (see RunningProgram::filling).
  std::optional<size_t> outputRoom;
  bool closedInput = false;  // started with standard input closed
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
  // Waits until the program sleeps, every thread of it (in a write to a full pipe, say), with
  // `file` open; false when it ended or 10 s passed. Reads nothing of its output meanwhile.
  bool waitUntilAsleepHolding(const std::filesystem::path& file);
  // How many bytes filled its standard output's pipe before it started (see outputRoom).
  size_t filling() const { return filling_; }
  // Writes to its standard input (the caller keeps it small enough for a pipe, or the
  // program reads it meanwhile).
  void type(std::string_view bytes);
  void closeInput();
  // Stops reading its standard output: the program's next write there is refused (EPIPE).
  void closeOutput();
  void sendSignal(int number);
  // Closes the input, collects the rest of its output and its status. With a time limit, a
  // program still running after it is killed (and so ends by SIGKILL).
  ProgramResult finish(int timeLimitMs = -1);

 private:
  // Reads what has arrived; false when both outputs are at their end.
  bool collect(int timeoutMs);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  size_t filling_ = 0;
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
