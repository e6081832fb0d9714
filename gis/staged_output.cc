#include "gis/staged_output.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "features/export_failure.h"
#include "features/network_layers.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void refuse(const std::string& why) {
  throw ExportFailure(kOutputExistsStatus, why);
}

[[noreturn]] void failFileSystem(const std::string& what, int error) {
  throw ExportFailure(kOutputRefusedStatus, what + ": " + std::strerror(error));
}

FileIdentity identityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> linkIdentity(const fs::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return identityOf(info);
}

// A file that an export of a folder format writes: "<layer>.<anything>".
bool isLayerFileName(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  if (stem.size() == name.size()) return false;
  for (const LayerSchema& schema : networkLayerSchemas()) {
    if (stem == schema.name) return true;
  }
  return false;
}

void checkEarlierFolderExport(const OutputTarget& target) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.output, error)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || entry.is_symlink() || !isLayerFileName(name)) {
      refuse("is a folder that holds other files than an export writes (" + name +
             "); it is not replaced");
    }
    if (target.protectedInput && fileIdentity(entry.path()) == target.protectedInput) {
      refuse("holds the railway data file; it is not replaced");
    }
  }
  if (error) failFileSystem("cannot read the folder", error.value());
}

// Renames without replacing: a file that appeared meanwhile stays.
int renameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno;
}

// What an export never replaces, whatever --overwrite says: a file it could not have made.
std::optional<std::string> kindNotReplaced(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISREG(mode) || S_ISDIR(mode) || S_ISLNK(mode)) return std::nullopt;
  return "not a regular file";
}

void checkOneTarget(const OutputTarget& target) {
  struct stat info;
  if (::lstat(target.output.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    failFileSystem("cannot look at it", errno);
  }
  if (!target.overwrite) refuse("exists; give --overwrite to replace it");
  if (std::optional<std::string> kind = kindNotReplaced(info.st_mode)) {
    refuse("is " + *kind + ", not a file an export makes; it is not replaced");
  }
  if (target.protectedInput && linkIdentity(target.output) == target.protectedInput) {
    refuse("is the railway data file; it is not replaced");
  }
  bool isFolder = S_ISDIR(info.st_mode);
  if (target.writesFolder && !isFolder) {
    refuse("is not a folder, and this format writes a folder; it is not replaced");
  }
  if (!target.writesFolder && isFolder) {
    refuse("is a folder, and this format writes a file; it is not replaced");
  }
  if (isFolder) checkEarlierFolderExport(target);
}

// `path` with `extension` in place of its own.
fs::path companionOf(fs::path path, const std::string& extension) {
  return path.replace_extension(extension);
}

// A companion of OUTPUT's own extension is OUTPUT itself (a GeoJSON file named "style.qml").
bool isOutputItself(const fs::path& output, const std::string& extension) {
  return companionOf(output, extension) == output;
}

void checkCompanions(const OutputTarget& target) {
  for (const std::string& extension : target.companionExtensions) {
    if (isOutputItself(target.output, extension)) continue;
    OutputTarget companion = target;
    companion.output = companionOf(target.output, extension);
    companion.companionExtensions.clear();
    try {
      checkOneTarget(companion);
    } catch (const ExportFailure& failure) {
      throw ExportFailure(failure.exitStatus(),
                          companion.output.filename().string() + " beside it " + failure.message());
    }
  }
}

// The private folder's name: ".OUTPUT.railconv-export-PID-" and mkdtemp's six characters, so
// that a person who finds one left by a killed run sees what it is.
std::string stagingPrefix(const fs::path& output) {
  return "." + output.filename().string() + ".railconv-export-";
}

// The process that made a private folder named `name` (after the prefix), when it can be told.
std::optional<pid_t> stagingOwner(const std::string& rest) {
  size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6) return std::nullopt;
  pid_t pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9' || pid > 99999999) return std::nullopt;
    pid = pid * 10 + (rest[i] - '0');
  }
  return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// Private folders of earlier exports to the same OUTPUT whose process no longer runs (killed,
// or the machine stopped) go; one whose process runs is another export under way.
void removeLeftStagings(const fs::path& output) {
  const std::string prefix = stagingPrefix(output);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(output.parent_path(), error)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || entry.is_symlink() || !entry.is_directory()) continue;
    std::optional<pid_t> owner = stagingOwner(name.substr(prefix.size()));
    if (!owner || *owner == ::getpid()) continue;
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}

// Data and folder entries on the disk: fsync of `path`, a file or a folder.
int syncPath(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // A folder of a file system that cannot sync folders has nothing more to do.
  if (error == EINVAL && fs::is_directory(path)) error = 0;
  return error;
}

// Everything staged reaches the disk before it is moved into place, so that a power cut leaves
// the old OUTPUT or the new one.
void syncStaged(const fs::path& folder) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_symlink() || (!it->is_regular_file() && !it->is_directory())) continue;
    if (int failed = syncPath(it->path())) {
      failFileSystem("cannot write " + it->path().string() + " to the disk", failed);
    }
  }
  if (error) failFileSystem("cannot read the staged export", error.value());
  if (int failed = syncPath(folder)) failFileSystem("cannot write the staged export", failed);
}

// The folder that holds OUTPUT, once the rename is done, so that the new entry reaches the
// disk soon. A refusal here changes nothing for the user: OUTPUT is whole in place, and a power
// cut before the entry is on the disk brings back the earlier OUTPUT, never a part of either.
void syncOutputFolder(const fs::path& output) {
  syncPath(output.parent_path());
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const fs::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identityOf(info);
}

fs::path absoluteOutputPath(const fs::path& output) {
  fs::path path = output.lexically_normal();
  if (!path.empty() && !path.has_filename()) path = path.parent_path();
  if (!path.has_filename() || path.filename() == "." || path.filename() == "..") {
    throw ExportFailure(kOutputRefusedStatus, "names no file");
  }
  return fs::absolute(path).lexically_normal();
}

void checkOutputTarget(const OutputTarget& target) {
  checkOneTarget(target);
  checkCompanions(target);
}

StagedOutput::StagedOutput(OutputTarget target) : target_(std::move(target)) {
  removeLeftStagings(target_.output);
  std::string pattern = (target_.output.parent_path() /
                         (stagingPrefix(target_.output) + std::to_string(::getpid()) + "-XXXXXX"))
                            .string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    failFileSystem("cannot write in " + target_.output.parent_path().string(), errno);
  }
  folder_ = pattern;
  staging_ = folder_ / target_.output.filename();
}

StagedOutput::~StagedOutput() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void StagedOutput::commit() {
  commit([] {});
}

void StagedOutput::commit(const std::function<void()>& beforePublishing) {
  syncStaged(folder_);
  beforePublishing();
  // Looked at again: OUTPUT may have appeared or changed while the export was written.
  checkOutputTarget(target_);
  // The files that go with OUTPUT first, so that OUTPUT itself appears last; checked above.
  for (const std::string& extension : target_.companionExtensions) {
    if (isOutputItself(target_.output, extension)) continue;
    fs::path from = companionOf(staging_, extension);
    fs::path to = companionOf(target_.output, extension);
    if (!fs::exists(from)) continue;
    int moved = renameNoReplace(from, to);
    if (moved == EEXIST && target_.overwrite) {
      moved = ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    if (moved == EEXIST) refuse(to.filename().string() + " beside it exists; give --overwrite");
    if (moved != 0) failFileSystem("cannot move " + to.filename().string() + " into place", moved);
  }
  moveIntoPlace();
  syncOutputFolder(target_.output);
}

void StagedOutput::moveIntoPlace() {
  int error = renameNoReplace(staging_, target_.output);
  if (error == 0) return;
  if (error != EEXIST) failFileSystem("cannot move the export into place", error);
  if (!target_.overwrite) refuse("exists; give --overwrite to replace it");
  if (!target_.writesFolder) {
    // A file takes the place of the old one in one step.
    if (::rename(staging_.c_str(), target_.output.c_str()) != 0) {
      failFileSystem("cannot move the export into place", errno);
    }
    return;
  }
  // A folder cannot replace a folder in one step: the old one moves into the private folder
  // (and goes with it), and comes back if the new one cannot take its place.
  fs::path old = staging_;
  old += ".earlier";
  if (::rename(target_.output.c_str(), old.c_str()) != 0) {
    failFileSystem("cannot move the earlier export aside", errno);
  }
  if (::rename(staging_.c_str(), target_.output.c_str()) != 0) {
    int moveError = errno;
    ::rename(old.c_str(), target_.output.c_str());
    failFileSystem("cannot move the export into place", moveError);
  }
}

}  // namespace railconv
