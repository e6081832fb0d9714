#include "gis/staging_journal.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "gis/output_files.h"
#include "messages/messages.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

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

// Whether every new file of the journal is in place: the move was done, only the private
// folder's removal was left.
bool allInPlace(const fs::path& outputFolder, const std::vector<Member>& members) {
  for (const Member& member : members) {
    if (linkIdentity(outputFolder / member.name) != member.fresh) return false;
  }
  return true;
}

}  // namespace

fs::path earlierOf(fs::path staged) {
  staged += ".earlier";
  return staged;
}

bool putAllBack(const fs::path& stagedFolder, const fs::path& outputFolder,
                const std::vector<Member>& members) {
  bool all = true;
  std::for_each(members.rbegin(), members.rend(), [&](const Member& member) {
    all = putBack(stagedFolder, outputFolder, member) && all;
  });
  return all;
}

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

}  // namespace railconv
