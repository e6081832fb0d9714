#include "gis/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "features/export_failure.h"
#include "features/network_layers.h"
#include "gis/split_index.h"
#include "messages/messages.h"
#include "textio/posix_file_system.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void refuse(const std::string& why) {
  throw ExportFailure(kOutputExistsStatus, why);
}

[[noreturn]] void failFileSystem(const std::string& what, int error) {
  const std::string reason = std::strerror(error);
  throw ExportFailure(kOutputRefusedStatus, formatText(tr("%s: %s"), {what, reason}));
}

std::optional<FileIdentity> linkIdentity(const fs::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return fileIdentityOf(info);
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

// A part of an earlier split export: a file whose stem is that of a file its index lists (the
// other files of a Shapefile's set, a style beside it), or a folder it lists holding layer files.
bool isSplitPart(const fs::directory_entry& entry, const std::set<std::string>& parts) {
  std::string name = entry.path().filename().string();
  if (entry.is_symlink()) return false;
  if (entry.is_directory()) {
    if (parts.count(name) == 0) return false;
    std::error_code error;
    for (const fs::directory_entry& inner : fs::directory_iterator(entry.path(), error)) {
      std::string innerName = inner.path().filename().string();
      if (!inner.is_regular_file() || inner.is_symlink() || !isLayerFileName(innerName))
        return false;
    }
    return !error;
  }
  if (!entry.is_regular_file()) return false;
  std::string stem = name.substr(0, name.find('.'));
  return std::any_of(parts.begin(), parts.end(), [&stem](const std::string& part) {
    return part.substr(0, part.find('.')) == stem;
  });
}

void refuseTheInputInside(const OutputTarget& target, const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
    if (target.protectedInput && !entry.is_symlink() &&
        fileIdentity(entry.path()) == target.protectedInput) {
      refuse(tr("holds the railway data file; it is not replaced"));
    }
  }
}

void checkEarlierFolderExport(const OutputTarget& target) {
  // An earlier split export holds its parts and their index; any other export, layer files.
  const std::optional<std::set<std::string>> parts = splitIndexParts(target.output);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.output, error)) {
    std::string name = entry.path().filename().string();
    bool written = parts ? name == kSplitIndexName || isSplitPart(entry, *parts)
                         : entry.is_regular_file() && !entry.is_symlink() && isLayerFileName(name);
    if (!written) {
      refuse(formatText(
          tr("is a folder that holds other files than an export writes (%s); it is not replaced"),
          {name}));
    }
  }
  if (error) failFileSystem(tr("cannot read the folder"), error.value());
  refuseTheInputInside(target, target.output);
}

// What an export never replaces, whatever --overwrite says: a file it could not have made.
std::optional<std::string> kindNotReplaced(mode_t mode) {
  if (S_ISCHR(mode)) return tr("a character device");
  if (S_ISBLK(mode)) return tr("a block device");
  if (S_ISFIFO(mode)) return tr("a FIFO");
  if (S_ISSOCK(mode)) return tr("a socket");
  if (S_ISREG(mode) || S_ISDIR(mode) || S_ISLNK(mode)) return std::nullopt;
  return tr("not a regular file");
}

void checkOneTarget(const OutputTarget& target) {
  struct stat info;
  if (::lstat(target.output.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT) return;
    failFileSystem(tr("cannot look at it"), error);
  }
  if (!target.overwrite) refuse(tr("exists; give --overwrite to replace it"));
  if (std::optional<std::string> kind = kindNotReplaced(info.st_mode)) {
    refuse(formatText(tr("is %s, not a file an export makes; it is not replaced"), {*kind}));
  }
  if (target.protectedInput && linkIdentity(target.output) == target.protectedInput) {
    refuse(tr("is the railway data file; it is not replaced"));
  }
  // A link is replaced itself, whatever it points to: what it points to is not touched.
  if (S_ISLNK(info.st_mode)) return;
  bool isFolder = S_ISDIR(info.st_mode);
  if (target.writesFolder && !isFolder) {
    refuse(tr("is not a folder, and this format writes a folder; it is not replaced"));
  }
  if (!target.writesFolder && isFolder) {
    refuse(tr("is a folder, and this format writes a file; it is not replaced"));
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
                          formatText(tr("%s beside it %s"),
                                     {companion.output.filename().string(), failure.message()}));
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
      failFileSystem(formatText(tr("cannot write %s to the disk"), {it->path().string()}), failed);
    }
  }
  if (error) failFileSystem(tr("cannot read the staged export"), error.value());
  if (int failed = syncPath(folder)) failFileSystem(tr("cannot write the staged export"), failed);
}

// The folder that holds OUTPUT, once the rename is done, so that the new entry reaches the
// disk soon. A refusal here changes nothing for the user: OUTPUT is whole in place, and a power
// cut before the entry is on the disk brings back the earlier OUTPUT, never a part of either.
void syncOutputFolder(const fs::path& output) {
  syncPath(output.parent_path());
}

// Where the new files wait inside the private folder, and the journal beside them; neither
// name can be one of OUTPUT's files, which are all inside kStagedFolder.
constexpr const char* kStagedFolder = "out";
constexpr const char* kJournalName = "journal";

// One file (or folder) of the export's set, with the identity of the new one.
struct Member {
  std::string name;
  FileIdentity fresh;
};

int renameAt(const fs::path& from, const fs::path& to, unsigned flags) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

// The file systems that cannot swap two names say so with these.
bool cannotSwap(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

fs::path earlierOf(fs::path staged) {
  staged += ".earlier";
  return staged;
}

// Puts the earlier file or folder of `member` back in `output`'s folder, wherever the move into
// place left it: swapped into `staged` (the new one then in place), or set aside as
// "NAME.earlier" by a file system that cannot swap. False when a move that is needed is refused.
bool putBack(const fs::path& stagedFolder, const fs::path& outputFolder, const Member& member) {
  fs::path staged = stagedFolder / member.name;
  fs::path target = outputFolder / member.name;
  fs::path earlier = earlierOf(staged);
  std::optional<FileIdentity> inPlace = linkIdentity(target);
  if (inPlace && *inPlace == member.fresh) {
    if (linkIdentity(staged)) {
      int error = renameAt(staged, target, RENAME_EXCHANGE);
      if (cannotSwap(error)) error = renameAt(staged, target, 0);
      return error == 0;
    }
    if (linkIdentity(earlier)) return renameAt(earlier, target, 0) == 0;
    // There was none: the new one goes back into the private folder.
    return renameAt(target, staged, RENAME_NOREPLACE) == 0;
  }
  if (!inPlace && linkIdentity(earlier)) return renameAt(earlier, target, RENAME_NOREPLACE) == 0;
  return true;  // the earlier one is in place, or there was none
}

bool putAllBack(const fs::path& stagedFolder, const fs::path& outputFolder,
                const std::vector<Member>& members) {
  bool all = true;
  std::for_each(members.rbegin(), members.rend(), [&](const Member& member) {
    all = putBack(stagedFolder, outputFolder, member) && all;
  });
  return all;
}

// "DEV INO NAME\0" for each member.
std::string journalText(const std::vector<Member>& members) {
  std::string text;
  for (const Member& member : members) {
    text += std::to_string(member.fresh.device) + " " + std::to_string(member.fresh.file) + " " +
            member.name;
    text += '\0';
  }
  return text;
}

std::vector<Member> readJournal(const fs::path& path) {
  std::vector<Member> members;
  std::ifstream file(path, std::ios::binary);
  std::string entry;
  while (std::getline(file, entry, '\0')) {
    std::istringstream fields(entry);
    Member member;
    fields >> member.fresh.device >> member.fresh.file;
    if (!fields || fields.get() != ' ') break;
    std::getline(fields, member.name, '\0');
    if (member.name.empty()) break;
    members.push_back(member);
  }
  return members;
}

// The journal of the new files, on the disk before the first of them takes its place.
void writeJournal(const fs::path& folder, const std::vector<Member>& members) {
  fs::path path = folder / kJournalName;
  const std::string text = journalText(members);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    failFileSystem(tr("cannot write the staged export"), error);
  }
  size_t done = 0;
  int error = 0;
  while (done < text.size() && error == 0) {
    ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) error = written < 0 ? errno : ENOSPC;
    if (written > 0) done += static_cast<size_t>(written);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = syncPath(folder);
  if (error != 0) failFileSystem(tr("cannot write the staged export"), error);
}

// Whether every new file of the journal is in place: the move was done, only the private
// folder's removal was left.
bool allInPlace(const fs::path& outputFolder, const std::vector<Member>& members) {
  for (const Member& member : members) {
    if (linkIdentity(outputFolder / member.name) != member.fresh) return false;
  }
  return true;
}

// The earlier export that a private folder of a killed run holds goes back to OUTPUT; false
// when it cannot (the folder then stays, with the only copy).
bool putBackWhatWasLeft(const fs::path& folder, const fs::path& output) {
  fs::path journal = folder / kJournalName;
  if (linkIdentity(journal)) {
    std::vector<Member> members = readJournal(journal);
    if (allInPlace(output.parent_path(), members)) return true;
    return putAllBack(folder / kStagedFolder, output.parent_path(), members);
  }
  // A run of an earlier version set a replaced folder aside here as "NAME.earlier".
  fs::path earlier = earlierOf(folder / output.filename());
  if (linkIdentity(earlier) && !linkIdentity(output)) {
    return renameAt(earlier, output, RENAME_NOREPLACE) == 0;
  }
  return true;
}

// The names in the folder at `path`, read with one descriptor that is closed again.
int folderNames(const fs::path& path, std::vector<std::string>& names) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return errno;
  int error = 0;
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  return error;
}

// Removes the folder at `path` and all in it, holding one descriptor at a time (a folder's
// names are read and it is closed before its sub-folders are opened), so that a run near its
// descriptor limit can still remove what it made; 0 or the first refusal.
int removeTree(const fs::path& path) {
  if (!linkIdentity(path)) return 0;
  std::vector<fs::path> pending = {path};
  std::vector<fs::path> folders;  // in the order found: removed last first
  int first = 0;
  while (!pending.empty()) {
    fs::path folder = pending.back();
    pending.pop_back();
    folders.push_back(folder);
    std::vector<std::string> names;
    if (int error = folderNames(folder, names); error != 0 && first == 0) first = error;
    for (const std::string& name : names) {
      fs::path inner = folder / name;
      if (::unlink(inner.c_str()) == 0 || errno == ENOENT) continue;
      if (errno == EISDIR || errno == EPERM) {
        pending.push_back(inner);
      } else if (first == 0) {
        first = errno;
      }
    }
  }
  std::for_each(folders.rbegin(), folders.rend(), [&](const fs::path& folder) {
    if (::rmdir(folder.c_str()) != 0 && first == 0) first = errno;
  });
  return first;
}

// Private folders of earlier exports to the same OUTPUT whose process no longer runs (killed,
// or the machine stopped) go, once what they hold of an earlier OUTPUT is back in place; one
// whose process runs is another export under way.
void removeLeftStagings(const fs::path& output) {
  const std::string prefix = stagingPrefix(output);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(output.parent_path(), error)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || entry.is_symlink() || !entry.is_directory()) continue;
    std::optional<pid_t> owner = stagingOwner(name.substr(prefix.size()));
    if (!owner || *owner == ::getpid()) continue;
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    if (!putBackWhatWasLeft(entry.path(), output)) continue;
    removeTree(entry.path());
  }
}

// Empties the folder open as `fd` (taken, and closed) of its files and of folders emptied
// already; 0 or the first refusal.
int removeContents(int fd) {
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    int error = errno;
    ::close(fd);
    return error;
  }
  int first = 0;
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      if (errno != 0 && first == 0) first = errno;
      break;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (::unlinkat(fd, name.c_str(), 0) == 0) continue;
    int error = errno;
    // A folder emptied already (through a descriptor held for it) goes without a new one.
    if ((error == EISDIR || error == EPERM) && ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0) {
      continue;
    }
    // Anything deeper is left to the walk by names (removeTree) that follows a refusal.
    if (first == 0) first = error;
  }
  ::closedir(folder);
  return first;
}

int openFolder(const fs::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

struct HeldFolders {
  std::vector<int> fds;  // each earlier folder that is replaced, the staged folder, the private one
  ~HeldFolders() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
};

std::optional<FileIdentity> fileIdentity(const fs::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return fileIdentityOf(info);
}

fs::path absoluteOutputPath(const fs::path& output) {
  fs::path path = output.lexically_normal();
  if (!path.empty() && !path.has_filename()) path = path.parent_path();
  if (!path.has_filename() || path.filename() == "." || path.filename() == "..") {
    throw ExportFailure(kOutputRefusedStatus, tr("names no file"));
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
    const int error = errno;
    failFileSystem(formatText(tr("cannot write in %s"), {target_.output.parent_path().string()}),
                   error);
  }
  folder_ = pattern;
  if (::mkdir((folder_ / kStagedFolder).c_str(), 0700) != 0) {
    int error = errno;
    ::rmdir(folder_.c_str());
    failFileSystem(formatText(tr("cannot write in %s"), {target_.output.parent_path().string()}),
                   error);
  }
  staging_ = folder_ / kStagedFolder / target_.output.filename();
}

StagedOutput::~StagedOutput() {
  if (keepsFolder_) return;
  try {
    // A second try: a descriptor may have come free since.
    if (removeTree(folder_) != 0) removeTree(folder_);
  } catch (const std::bad_alloc&) {
    // Memory has run out: the folder stays for the next export, and the want of memory is
    // what the run reports.
  }
}

void StagedOutput::commit() {
  commit([] {});
}

void StagedOutput::commit(const std::function<void()>& beforePublishing) {
  syncStaged(folder_);
  beforePublishing();
  // Looked at again: OUTPUT may have appeared or changed while the export was written.
  checkOutputTarget(target_);
  const fs::path stagedFolder = folder_ / kStagedFolder;
  const fs::path outputFolder = target_.output.parent_path();
  // The files that go with OUTPUT first, so that OUTPUT itself appears last.
  std::vector<std::string> names;
  for (const std::string& extension : target_.companionExtensions) {
    if (isOutputItself(target_.output, extension)) continue;
    fs::path companion = companionOf(staging_, extension);
    if (linkIdentity(companion)) names.push_back(companion.filename().string());
  }
  names.push_back(target_.output.filename().string());
  std::vector<Member> members;
  for (const std::string& name : names) {
    std::optional<FileIdentity> fresh = linkIdentity(stagedFolder / name);
    if (!fresh) failFileSystem(formatText(tr("cannot find the staged %s"), {name}), ENOENT);
    members.push_back({name, *fresh});
  }
  writeJournal(folder_, members);

  HeldFolders held;
  for (const Member& member : members) {
    struct stat info;
    fs::path target = outputFolder / member.name;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    held.fds.push_back(openFolder(target));
  }
  held.fds.push_back(openFolder(stagedFolder));
  held.fds.push_back(openFolder(folder_));
  for (int fd : held.fds) {
    if (fd < 0) {
      const int error = errno;
      failFileSystem(tr("cannot move the export into place"), error);
    }
  }

  try {
    for (const Member& member : members) {
      fs::path staged = stagedFolder / member.name;
      fs::path target = outputFolder / member.name;
      int error = renameAt(staged, target, RENAME_NOREPLACE);
      if (error == EEXIST && !target_.overwrite) {
        refuse(member.name == names.back()
                   ? tr("exists; give --overwrite to replace it")
                   : formatText(tr("%s beside it exists; give --overwrite"), {member.name}));
      }
      if (error == EEXIST) error = renameAt(staged, target, RENAME_EXCHANGE);
      if (cannotSwap(error) && members.size() == 1 && !fs::is_directory(target)) {
        // No swap on this file system, and none needed: a lone file replaces the earlier one in
        // one step.
        error = renameAt(staged, target, 0);
      } else if (cannotSwap(error)) {
        // No swap on this file system: the earlier one aside first, into the private folder,
        // so that it can come back.
        error = renameAt(target, earlierOf(staged), RENAME_NOREPLACE);
        if (error == 0) error = renameAt(staged, target, RENAME_NOREPLACE);
      }
      if (error != 0) failFileSystem(tr("cannot move the export into place"), error);
    }
  } catch (const ExportFailure& failure) {
    if (putAllBack(stagedFolder, outputFolder, members)) throw;
    keepsFolder_ = true;
    throw ExportFailure(failure.exitStatus(),
                        formatText(tr("%1$s; the earlier export is kept in %2$s and goes back at "
                                      "the next export to it"),
                                   {failure.message(), folder_.string()}));
  }
  // Done: a run killed from here on leaves the new OUTPUT, which the journal's absence (or
  // every new file in place) tells the next export.
  ::unlink((folder_ / kJournalName).c_str());
  syncOutputFolder(target_.output);
  removeStaging(held);
}

// The private folder goes, through the folders held open before the move (so that it needs no
// new descriptor); a second try walks it afresh. An export in place whose private folder stays
// is not a success: it is told, with where the folder is.
void StagedOutput::removeStaging(HeldFolders& held) {
  int error = 0;
  for (int& fd : held.fds) {
    int removed = removeContents(fd);
    fd = -1;
    if (error == 0) error = removed;
  }
  if (error == 0 && ::rmdir(folder_.c_str()) != 0) error = errno;
  if (error == 0) return;
  error = removeTree(folder_);
  if (error == 0) return;
  keepsFolder_ = true;  // as the user is told
  failFileSystem(formatText(tr("is in place, but the export's private folder %s cannot be "
                               "removed"),
                            {folder_.string()}),
                 error);
}

}  // namespace railconv
