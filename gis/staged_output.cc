#include "gis/staged_output.h"

#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <system_error>

#include "features/export_failure.h"
#include "gis/folder_removal.h"
#include "gis/output_files.h"
#include "gis/staging_journal.h"
#include "messages/messages.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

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

// Opens each earlier folder that the export replaces, then the staged and the private folder.
void holdFolders(const fs::path& outputFolder, const fs::path& stagedFolder,
                 const fs::path& privateFolder, const std::vector<Member>& members,
                 HeldFolders& held) {
  for (const Member& member : members) {
    struct stat info;
    fs::path target = outputFolder / member.name;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    held.fds.push_back(openFolder(target));
  }
  held.fds.push_back(openFolder(stagedFolder));
  held.fds.push_back(openFolder(privateFolder));
  for (int fd : held.fds) {
    if (fd < 0) {
      const int error = errno;
      failFileSystem(tr("cannot move the export into place"), error);
    }
  }
}

}  // namespace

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
  const std::vector<Member> members = stagedMembers();
  writeJournal(folder_, members);
  HeldFolders held;
  holdFolders(target_.output.parent_path(), folder_ / kStagedFolder, folder_, members, held);
  try {
    for (const Member& member : members) moveIntoPlace(member, members.size());
  } catch (const ExportFailure& failure) {
    if (putAllBack(folder_ / kStagedFolder, target_.output.parent_path(), members)) throw;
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

// The staged files of the export's set with their identities: the files that go with OUTPUT
// first, so that OUTPUT itself appears last.
std::vector<Member> StagedOutput::stagedMembers() const {
  std::vector<std::string> names;
  for (const std::string& extension : target_.companionExtensions) {
    if (isOutputItself(target_.output, extension)) continue;
    fs::path companion = companionOf(staging_, extension);
    if (linkIdentity(companion)) names.push_back(companion.filename().string());
  }
  names.push_back(target_.output.filename().string());
  std::vector<Member> members;
  for (const std::string& name : names) {
    std::optional<FileIdentity> fresh = linkIdentity(folder_ / kStagedFolder / name);
    if (!fresh) failFileSystem(formatText(tr("cannot find the staged %s"), {name}), ENOENT);
    members.push_back({name, *fresh});
  }
  return members;
}

// Moves one staged file of a set of `setSize` into place: swapped with an earlier one, or, on
// a file system that cannot swap, after the earlier one is set aside.
void StagedOutput::moveIntoPlace(const Member& member, size_t setSize) const {
  fs::path staged = folder_ / kStagedFolder / member.name;
  fs::path target = target_.output.parent_path() / member.name;
  int error = renameAt(staged, target, RENAME_NOREPLACE);
  if (error == EEXIST && !target_.overwrite) {
    refuseOutput(member.name == target_.output.filename().string()
                     ? tr("exists; give --overwrite to replace it")
                     : formatText(tr("%s beside it exists; give --overwrite"), {member.name}));
  }
  if (error == EEXIST) error = renameAt(staged, target, RENAME_EXCHANGE);
  if (cannotSwap(error) && setSize == 1 && !fs::is_directory(target)) {
    // No swap on this file system, and none needed: a lone file replaces the earlier one in
    // one step.
    error = renameAt(staged, target, 0);
  } else if (cannotSwap(error)) {
    // No swap on this file system: the earlier one aside first, into the private folder, so
    // that it can come back.
    error = renameAt(target, earlierOf(staged), RENAME_NOREPLACE);
    if (error == 0) error = renameAt(staged, target, RENAME_NOREPLACE);
  }
  if (error != 0) failFileSystem(tr("cannot move the export into place"), error);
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
