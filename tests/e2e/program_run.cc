#include "e2e/program_run.h"

#include <fcntl.h>
#include <poll.h>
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
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {

void drain(int fd, std::string& into) {
  char buffer[65536];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) into.append(buffer, static_cast<size_t>(n));
}

}  // namespace

ProgramResult runProgram(const fs::path& folder, const std::optional<std::string>& stdinBytes,
                         const ProgramStart& start) {
  std::vector<char*> argv{const_cast<char*>(start.program.c_str())};
  for (const std::string& argument : start.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    if (!stdinBytes) ::close(0);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::setenv("LC_ALL", start.locale.c_str(), 1);
    ::execv(start.program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (stdinBytes) {
    // Small inputs only: a typed file name fits any pipe buffer.
    ssize_t ignored = ::write(in[1], stdinBytes->data(), stdinBytes->size());
    (void)ignored;
  }
  ::close(in[1]);
  ProgramResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      std::string& target = p.fd == out[0] ? result.stdoutBytes : result.stderrBytes;
      size_t before = target.size();
      drain(p.fd, target);
      if (target.size() == before) {
        ::close(p.fd);
        p.fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace railconv::e2e
