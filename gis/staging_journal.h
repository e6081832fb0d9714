// The journal of a move into place and putting the earlier export back. Before the first new
// file takes its place, the names and identities of the new files reach the disk in the private
// folder; a refused move is undone from them at once, and a run killed half-way is undone from
// them by the next export to the same OUTPUT.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "textio/file_identity.h"

namespace railconv {

// Where the new files wait inside the private folder, and the journal beside them; neither
// name can be one of OUTPUT's files, which are all inside kStagedFolder.
constexpr const char* kStagedFolder = "out";
constexpr const char* kJournalName = "journal";

// One file (or folder) of the export's set, with the identity of the new one.
struct Member {
  std::string name;
  FileIdentity fresh;
};

// Where a file system that cannot swap sets the earlier file of `staged` aside:
// "NAME.earlier" beside it.
std::filesystem::path earlierOf(std::filesystem::path staged);

// Puts the earlier files of `members` back in `outputFolder`, the last first; false when a move
// that is needed is refused.
bool putAllBack(const std::filesystem::path& stagedFolder,
                const std::filesystem::path& outputFolder, const std::vector<Member>& members);

// The journal of the new files in `folder`, on the disk before the first of them takes its
// place; ExportFailure when it cannot be written.
void writeJournal(const std::filesystem::path& folder, const std::vector<Member>& members);

// The earlier export that a private folder of a killed run holds goes back to OUTPUT; false
// when it cannot (the folder then stays, with the only copy).
bool putBackWhatWasLeft(const std::filesystem::path& folder, const std::filesystem::path& output);

}  // namespace railconv
