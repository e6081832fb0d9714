/*
 * Starts a program as a child process inside a throwaway folder, with pipes on its three standard
 * streams, and gathers what it prints and how it ends. The RunningProgram constructor does the
 * setup and fork; from then on collect alone reads the pipes, appending to result_, and the
 * waiting and finishing calls drive it in short rounds. finish comes last, because it reaps the
 * child and gives up its pid. runProgram is the one-call form of start, type and finish.
 */
#include "tests/e2e/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace railconv::e2e {
namespace fs = std::filesystem;

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path()) {}

TempFolder::TempFolder(const fs::path& parent) {
  std::string pattern = (parent / "railconv-e2e-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable string, and
  // afterwards it holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Restore write access that a test may have taken away, so the folder can go.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempFolder::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << bytes;
}

std::string TempFolder::readFile(const std::string& name) const {
  return readBytes(path_ / name).value_or("<missing>");
}

std::map<std::string, std::string> TempFolder::files() const {
  std::map<std::string, std::string> result;
  for (const auto& entry : fs::directory_iterator(path_)) {
    if (entry.is_regular_file()) {
      result[entry.path().filename().string()] = readBytes(entry.path()).value_or("");
    }
  }
  return result;
}

std::optional<std::string> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file gives an empty string, not nullopt: inserting no bytes only sets a fail flag on
  // the string stream.
  bytes << in.rdbuf();
  return bytes.str();
}

RunningProgram::RunningProgram(const fs::path& folder, const ProgramStart& start) {
  // A program that ended before reading its input must not end the test with it.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  // The flag belongs to the pipe's read end itself, so the child's descriptor 0 shares it after
  // fork and dup2, while the write end used by type still blocks.
  if (start.nonBlockingInput) ::fcntl(in[0], F_SETFL, ::fcntl(in[0], F_GETFL) | O_NONBLOCK);
  if (start.outputRoom) {
    ::fcntl(out[1], F_SETPIPE_SZ, 1);  // the system makes it one page
    const size_t capacity = static_cast<size_t>(::fcntl(out[1], F_GETPIPE_SZ));
    // Without this check the subtraction below would wrap around. With a capacity of 4096 and room
    // for 100, 3996 bytes are filled in; nobody reads yet, so the filling has to fit.
    if (*start.outputRoom > capacity) throw std::runtime_error("more room than the pipe has");
    filling_ = capacity - *start.outputRoom;
    const std::string filling(filling_, '.');
    if (::write(out[1], filling.data(), filling_) != static_cast<ssize_t>(filling_)) {
      throw std::runtime_error("cannot fill the output pipe");
    }
  }
  std::vector<char*> argv{const_cast<char*>(start.program.c_str())};
  for (const std::string& argument : start.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The child's copy of in[1] has to go, or its own standard input would never reach end of
    // file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    if (start.closedInput) ::close(0);
    if (start.nonBlockingOutput) ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
    // Opened before chdir, so a relative path counts from the test's folder. Replacing descriptor
    // 1 drops the child's last write end of the pipe, so the parent soon sees its end.
    if (!start.stdoutPath.empty()) {
      int fd = ::open(start.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(127);
      ::close(fd);
    }
    for (const auto& [resource, value] : start.limits) {
      rlimit limit{value, value};
      if (::setrlimit(resource, &limit) != 0) ::_exit(127);
    }
    // Ignored signals stay ignored across execv. The SIGPIPE setting made above is inherited the
    // same way, so a write to a closed pipe returns EPIPE instead of killing the program.
    for (int number : start.ignoredSignals) ::signal(number, SIG_IGN);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    if (start.locale) ::setenv("LC_ALL", start.locale->c_str(), 1);
    ::execv(start.program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  input_ = in[1];
  output_ = out[0];
  errors_ = err[0];
}

RunningProgram::~RunningProgram() {
  // Positive only while finish has not reaped the child; kill with -1 would signal every process
  // it may reach.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {input_, output_, errors_}) {
    if (fd >= 0) ::close(fd);
  }
}

bool RunningProgram::collect(int timeoutMs) {
  pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
  if (output_ < 0 && errors_ < 0) return false;
  // A timeout counts as "still open", so callers simply loop. poll skips negative descriptors,
  // which is how a closed stream drops out.
  if (::poll(fds, 2, timeoutMs) <= 0) return true;
  for (pollfd& p : fds) {
    if (p.fd < 0 || p.revents == 0) continue;
    int& fd = p.fd == output_ ? output_ : errors_;
    std::string& target = p.fd == output_ ? result_.stdoutBytes : result_.stderrBytes;
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      target.append(buffer, static_cast<size_t>(n));
    } else {
      ::close(fd);
      fd = -1;
    }
  }
  return output_ >= 0 || errors_ >= 0;
}

bool RunningProgram::waitForOutput(std::string_view text) {
  for (int waited = 0; waited < 1000; ++waited) {
    if (result_.stdoutBytes.find(text) != std::string::npos) return true;
    // False means this call brought no new standard output, so no last search is needed.
    if (!collect(10)) return false;
  }
  return false;
}

bool RunningProgram::waitUntilAsleepHolding(const fs::path& file) {
  const fs::path process = fs::path("/proc") / std::to_string(pid_);
  // The links under /proc show resolved paths, so the folder is made canonical before comparing.
  const fs::path wanted = fs::canonical(file.parent_path()) / file.filename();
  for (int waited = 0; waited < 1000; ++waited) {
    std::error_code error;
    bool holds = false;
    for (const auto& entry : fs::directory_iterator(process / "fd", error)) {
      std::error_code unreadable;
      if (fs::read_symlink(entry.path(), unreadable) == wanted) holds = true;
    }
    // The state follows the command's name in parentheses: "pid (name) S ...". The program
    // sleeps when every thread of it does.
    std::string stat = readBytes(process / "stat").value_or("");
    // Searched from the end, since the name may itself hold a parenthesis: "7 (a) b) S 1" still
    // yields " S ".
    size_t end = stat.rfind(')');
    if (end == std::string::npos) return false;
    if (stat.compare(end + 1, 3, " Z ") == 0) return false;
    bool asleep = true;
    for (const auto& task : fs::directory_iterator(process / "task", error)) {
      std::string state = readBytes(task.path() / "stat").value_or("");
      size_t close = state.rfind(')');
      // A thread that vanished since the listing reads as empty and does not count as awake.
      if (close != std::string::npos && state.compare(close + 1, 3, " S ") != 0) asleep = false;
    }
    if (holds && asleep && stat.compare(end + 1, 3, " S ") == 0) return true;
    ::usleep(10000);
  }
  return false;
}

void RunningProgram::type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(input_, bytes.data(), bytes.size());
    // Ends quietly when the program no longer reads, or after closeInput, when input_ is -1.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void RunningProgram::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void RunningProgram::closeOutput() {
  if (output_ >= 0) ::close(output_);
  output_ = -1;
}

void RunningProgram::sendSignal(int number) {
  ::kill(pid_, number);
}

ProgramResult RunningProgram::finish(int timeLimitMs) {
  closeInput();
  // Both streams are drained before waitpid, so a program blocked on a full pipe can go on and
  // end. With a limit of 25, rounds 0, 10 and 20 pass and the kill comes at 30; the loop then runs
  // on to the end of both streams.
  for (int waited = 0; collect(timeLimitMs < 0 ? -1 : 10); waited += 10) {
    if (timeLimitMs >= 0 && waited >= timeLimitMs) ::kill(pid_, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  result_.endedBySignal = WIFSIGNALED(status);
  // SIGKILL, number 9, gives 137; endedBySignal tells that from a program that exits with 137
  // itself.
  result_.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result_;
}

ProgramResult runProgram(const fs::path& folder, const std::optional<std::string>& stdinBytes,
                         const ProgramStart& start) {
  ProgramStart started = start;
  // Overrides the caller's value. An empty string differs from nothing: the input is open but at
  // its end at once.
  started.closedInput = !stdinBytes.has_value();
  RunningProgram program(folder, started);
  if (stdinBytes) program.type(*stdinBytes);
  return program.finish();
}

}  // namespace railconv::e2e
