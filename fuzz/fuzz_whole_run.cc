// The whole conversion with arbitrary bytes as the railway data file, twice per input:
//   1. in memory (runInMemory over a MemoryFileSystem);
//   2. on disk, with the real PosixFileSystem, in a fresh folder <tmp>/railconv-fuzz-XXXXXX/
//      a/b/run that the process changes into for the run; the typed name is the input's name.
// The typed name is "railway.txt", or "railway2K.txt" (the WGS84 datum) when the input's size
// is odd, so both datums are covered without spending input bytes on the choice.
//
// Allowed outcomes: exit status 0 with the closing console rows, a capacity stop (1) whose
// last console row names the limit, or one failure of the failure table, on a unit of the run
// and with a path inside the run folder. Anything else is a finding: another exception, a
// failure number outside the table, a crash, a sanitizer report, a hang (libFuzzer -timeout).
// The disk run must leave the input byte for byte as it was, create nothing outside its
// folder, create only regular files directly in it with names of the run's outputs, and close
// every descriptor it opened. Every track file begins with its header; a run that ends with
// exit status 0 has written the route ledger and "station.pot". Both runs must agree on the exit
// status, the console bytes, the failure line and every output file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/railconv/run_sequence.h"
#include "fuzz_checks.h"
#include "output/route_ledger_file.h"
#include "tests/support/run_in_memory.h"
#include "textio/posix_file_system.h"

namespace {

using railconv::RunFailure;
using railconv::fuzz::finding;
using railconv::fuzz::shown;

// 無名路線: the console row that closes a complete run.
constexpr std::string_view kLastRowText = "\x96\xB3\x96\xBC\x98\x48\x90\xFC:";
constexpr std::string_view kStationFileName = "station.pot";
constexpr std::string_view kTrackFileStart = "H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n";

struct Outcome {
  int exitStatus = 0;
  int failureUnit = 0;
  std::string failurePath;
  std::string failureLine;
  std::string console;
  std::map<std::string, std::string> files;  // every file of the run folder, the input included
};

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The last console row without its row end; rows end with CR LF.
std::string_view lastConsoleRow(std::string_view console) {
  if (!endsWith(console, "\r\n")) return {};
  console.remove_suffix(2);
  size_t start = console.rfind("\r\n");
  return start == std::string_view::npos ? console : console.substr(start + 2);
}

std::string currentDirectory() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

void checkOutcome(const Outcome& run, const char* variant, const std::string& folder) {
  switch (run.exitStatus) {
    case 0: {
      std::string_view last = lastConsoleRow(run.console);
      if (last.substr(0, kLastRowText.size()) != kLastRowText ||
          last.size() != kLastRowText.size() + 5) {
        finding("%s run: exit status 0, but the console does not end with the closing rows: '%s'",
                variant, shown(last).c_str());
      }
      break;
    }
    case railconv::kCapacityStopStatus: {
      std::string_view last = lastConsoleRow(run.console);
      if (last.find(" over NN") == std::string_view::npos) {
        finding("%s run: capacity stop, but the last console row is '%s'", variant,
                shown(last).c_str());
      }
      break;
    }
    default: {
      if (!railconv::fuzz::isTableFailure(run.exitStatus)) {
        finding("%s run: exit status %d is not a number of the failure table", variant,
                run.exitStatus);
      }
      if (run.failureUnit != railconv::kRailwayDataUnit &&
          run.failureUnit != railconv::kPointFileUnit) {
        finding("%s run: failure %d on unit %d", variant, run.exitStatus, run.failureUnit);
      }
      if (run.failurePath.rfind(folder + "/", 0) != 0 ||
          run.failurePath.find('/', folder.size() + 1) != std::string::npos) {
        finding("%s run: failure %d names '%s', not a file of the run folder %s", variant,
                run.exitStatus, shown(run.failurePath).c_str(), folder.c_str());
      }
      std::string head = "railconv: severe (" + std::to_string(run.exitStatus) + "): ";
      if (run.failureLine.rfind(head, 0) != 0) {
        finding("%s run: failure line '%s'", variant, shown(run.failureLine).c_str());
      }
      break;
    }
  }
}

// The names that a run may write into its folder.
bool isOutputName(std::string_view name) {
  return name == kStationFileName || name == railconv::kRouteLedgerFileName ||
         endsWith(name, ".trk");
}

// The files a run left: only output names beside the input; every track file begins with its
// header; a complete run has written the route ledger and "station.pot".
void checkFiles(const Outcome& run, const std::string& inputName, const char* variant) {
  for (const auto& [name, content] : run.files) {
    if (name == inputName) continue;
    if (!isOutputName(name) || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos || name == "." || name == "..") {
      finding("%s run: wrote a file named '%s'", variant, shown(name).c_str());
    }
    if (endsWith(name, ".trk") && content.rfind(kTrackFileStart, 0) != 0) {
      finding("%s run: track file '%s' does not begin with the track header", variant,
              shown(name).c_str());
    }
  }
  if (run.exitStatus == 0 && (run.files.count(std::string(kStationFileName)) == 0 ||
                              run.files.count(std::string(railconv::kRouteLedgerFileName)) == 0)) {
    finding("%s run: exit status 0 without the route ledger and station.pot", variant);
  }
}

Outcome runInMemory(const std::string& inputName, std::string_view bytes) {
  railconv::MemoryRun run;
  run.files.files[inputName] = std::string(bytes);
  try {
    railconv::runInMemory(run, inputName);
  } catch (const std::exception& error) {
    finding("memory run: exception '%s'", error.what());
  } catch (...) {
    finding("memory run: an exception of an unknown type");
  }
  Outcome outcome;
  outcome.exitStatus = run.exitStatus;
  outcome.failureLine = run.failureLine;
  outcome.console = run.console;
  outcome.files = run.files.files;
  if (run.exitStatus > 1) {
    // The unit and path of the failure, from its line: "..., unit N, file PATH".
    size_t unitAt = run.failureLine.rfind(", unit ");
    size_t fileAt = run.failureLine.rfind(", file ");
    if (unitAt == std::string::npos || fileAt == std::string::npos || fileAt < unitAt) {
      finding("memory run: failure line '%s'", shown(run.failureLine).c_str());
    }
    outcome.failureUnit = std::atoi(run.failureLine.c_str() + unitAt + 7);
    outcome.failurePath = run.failureLine.substr(fileAt + 7);
  }
  if (outcome.files[inputName] != bytes) finding("memory run: the input file was changed");
  return outcome;
}

Outcome runOnDisk(const std::string& inputName) {
  railconv::PosixFileSystem files;
  Outcome outcome;
  railconv::RecordWriter console(std::make_unique<railconv::StringSink>(outcome.console),
                                 railconv::UnitId{railconv::kConsoleOutputUnit, "stdout"},
                                 railconv::FlushPolicy::eachRow);
  railconv::RecordReader typed(std::make_unique<railconv::StringSource>(inputName + "\n"),
                               railconv::UnitId{railconv::kConsoleInputUnit, "stdin"});
  try {
    railconv::RunContext context(files);
    railconv::RunOutcome run = railconv::runConversion(context, console, typed);
    outcome.exitStatus = run.exitStatus;
    if (const std::optional<RunFailure>& failure = run.failure) {
      outcome.failureUnit = failure->unit();
      outcome.failurePath = failure->path();
      outcome.failureLine = failure->line();
    }
  } catch (const std::exception& error) {
    finding("disk run: exception '%s'", error.what());
  } catch (...) {
    finding("disk run: an exception of an unknown type");
  }
  return outcome;
}

// The entries of a folder other than "." and "..", each with its lstat; aborts on errors.
std::map<std::string, struct stat> entriesOf(const std::string& folder) {
  std::map<std::string, struct stat> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) finding("cannot list %s: %s", folder.c_str(), std::strerror(errno));
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::lstat((folder + "/" + name).c_str(), &info) != 0) {
      finding("cannot stat %s/%s: %s", folder.c_str(), shown(name).c_str(), std::strerror(errno));
    }
    entries[name] = info;
  }
  ::closedir(dir);
  return entries;
}

// Open descriptors of the process, counted through /proc/self/fd (the listing's own
// descriptor is counted every time alike).
size_t openDescriptorCount() {
  size_t count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return 0;
  while (::readdir(dir) != nullptr) ++count;
  ::closedir(dir);
  return count;
}

std::string readWholeFile(const std::string& path) {
  std::string content;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) finding("cannot open %s: %s", shown(path).c_str(), std::strerror(errno));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) finding("cannot read %s: %s", shown(path).c_str(), std::strerror(errno));
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return content;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) finding("cannot create %s: %s", path.c_str(), std::strerror(errno));
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) finding("cannot write %s: %s", path.c_str(), std::strerror(errno));
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  ::close(fd);
}

// A folder that must hold exactly one entry, the folder `inner`.
void checkHoldsOnly(const std::string& folder, const std::string& inner) {
  std::map<std::string, struct stat> entries = entriesOf(folder);
  for (const auto& [name, info] : entries) {
    if (name != inner || !S_ISDIR(info.st_mode)) {
      finding("disk run: '%s' appeared in %s, outside the run folder", shown(name).c_str(),
              folder.c_str());
    }
  }
  if (entries.size() != 1)
    finding("disk run: %s lost its folder %s", folder.c_str(), inner.c_str());
}

// The nest of folders one run works in: <tmp>/railconv-fuzz-XXXXXX/a/b/run. The levels above
// the run folder must hold nothing else afterwards.
class Sandbox {
 public:
  Sandbox() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "railconv-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      finding("cannot make a folder from %s: %s", pattern.c_str(), std::strerror(errno));
    }
    base_ = pattern;
    for (const char* level : {"/a", "/a/b", "/a/b/run"}) {
      if (::mkdir((base_ + level).c_str(), 0755) != 0) {
        finding("cannot make %s%s: %s", base_.c_str(), level, std::strerror(errno));
      }
    }
    home_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home_ < 0 || ::chdir((base_ + "/a/b/run").c_str()) != 0) {
      finding("cannot change into %s/a/b/run: %s", base_.c_str(), std::strerror(errno));
    }
    runFolder_ = currentDirectory();
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  ~Sandbox() {
    if (::fchdir(home_) != 0) std::perror("fchdir");
    ::close(home_);
    std::error_code error;
    std::filesystem::remove_all(base_, error);
  }

  // The run folder as the run sees it (symbolic links in the temp path resolved).
  const std::string& runFolder() const { return runFolder_; }

  void checkNothingOutside() const {
    checkHoldsOnly(base_, "a");
    checkHoldsOnly(base_ + "/a", "b");
    checkHoldsOnly(base_ + "/a/b", "run");
  }

  // Every entry of the run folder must be a regular file of its own; returns their contents.
  std::map<std::string, std::string> runFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& [name, info] : entriesOf(runFolder_)) {
      if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
        finding("disk run: '%s' in the run folder is not a plain regular file (mode %o, %ld links)",
                shown(name).c_str(), static_cast<unsigned>(info.st_mode),
                static_cast<long>(info.st_nlink));
      }
      files[name] = readWholeFile(runFolder_ + "/" + name);
    }
    return files;
  }

 private:
  std::string base_;
  std::string runFolder_;
  int home_ = -1;
};

void compareRuns(const Outcome& memory, const Outcome& disk) {
  if (memory.exitStatus != disk.exitStatus) {
    finding("exit status %d in memory, %d on disk", memory.exitStatus, disk.exitStatus);
  }
  if (memory.failureLine != disk.failureLine) {
    finding("failure line '%s' in memory, '%s' on disk", shown(memory.failureLine).c_str(),
            shown(disk.failureLine).c_str());
  }
  if (memory.console != disk.console) {
    finding("console differs: '%s' in memory, '%s' on disk", shown(memory.console).c_str(),
            shown(disk.console).c_str());
  }
  for (const auto& [name, content] : memory.files) {
    auto found = disk.files.find(name);
    if (found == disk.files.end()) {
      finding("'%s' written in memory, not on disk", shown(name).c_str());
    }
    if (found->second != content)
      finding("'%s' differs between memory and disk", shown(name).c_str());
  }
  for (const auto& [name, content] : disk.files) {
    if (memory.files.count(name) == 0) {
      finding("'%s' written on disk, not in memory", shown(name).c_str());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string inputName = size % 2 == 1 ? "railway2K.txt" : "railway.txt";

  Sandbox sandbox;
  const std::string& folder = sandbox.runFolder();

  // In memory first, from the run folder, so that both runs name the same full paths.
  Outcome memory = runInMemory(inputName, bytes);
  checkOutcome(memory, "memory", folder);
  checkFiles(memory, inputName, "memory");

  writeWholeFile(folder + "/" + inputName, bytes);
  size_t descriptorsBefore = openDescriptorCount();
  Outcome disk = runOnDisk(inputName);
  size_t descriptorsAfter = openDescriptorCount();
  if (descriptorsAfter != descriptorsBefore) {
    finding("disk run: %zu descriptors open before the run, %zu after", descriptorsBefore,
            descriptorsAfter);
  }
  checkOutcome(disk, "disk", folder);
  sandbox.checkNothingOutside();
  disk.files = sandbox.runFiles();
  checkFiles(disk, inputName, "disk");
  auto input = disk.files.find(inputName);
  if (input == disk.files.end() || input->second != bytes) {
    finding("disk run: the input file is gone or changed");
  }
  compareRuns(memory, disk);
  return 0;
}
