// OUTPUT appears whole or not at all. The export is written under a private folder made beside
// OUTPUT (same folder, so moving it into place is a rename) and moved to OUTPUT only when it is
// complete; on any failure the private folder goes with everything in it, and an OUTPUT that
// was there stays as it was.
//
// An earlier OUTPUT is swapped with the new one in one step (renameat2's RENAME_EXCHANGE), a
// folder as a file, so that at every instant OUTPUT is the earlier export whole or the new one
// whole. The files of a set (a Shapefile's .shp, .shx, .dbf and the rest) are swapped one by
// one, after a journal of the new files has reached the disk: when a swap is refused the ones
// already made are swapped back, and a run killed half-way is put back the same way by the
// next export to that OUTPUT. On a file system that cannot swap, the earlier file moves into
// the private folder before the new one takes its place, and comes back on failure. A private
// folder that holds the only copy of an earlier export is never removed: it goes back first.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "gis/output_target.h"

namespace railconv {

// The folders a committed export holds open so that removing the private folder needs no
// more descriptors than it has (a run near its descriptor limit still leaves nothing behind).
struct HeldFolders;
struct Member;

class StagedOutput {
 public:
  // Makes the private folder beside OUTPUT (".OUTPUT.railconv-export-PID-XXXXXX"), first
  // removing those that earlier exports to OUTPUT left when they were killed; ExportFailure
  // when it cannot.
  explicit StagedOutput(OutputTarget target);
  // Removes the private folder and whatever is left in it, unless it holds the only copy of
  // the earlier export (a swap back that was refused).
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Where the writer writes: inside the private folder, with OUTPUT's file name.
  const std::filesystem::path& stagingPath() const { return staging_; }
  const std::filesystem::path& outputPath() const { return target_.output; }
  // The private folder itself, which holds the staged files and, while OUTPUT is replaced,
  // the earlier export.
  const std::filesystem::path& privateFolder() const { return folder_; }

  // Puts the staged files on the disk, moves the export to OUTPUT and removes the private
  // folder; an OUTPUT that may be replaced is replaced at once. A symbolic link as OUTPUT (or
  // beside it) is replaced itself, whether it points to a file or a folder, never what it
  // points to. ExportFailure when the export cannot be put in place (OUTPUT then as it was),
  // or when it is in place but the private folder cannot be removed.
  void commit();
  // The same, with a last look for cancellation once the files are synced and before anything
  // is moved: `beforePublishing` may throw (an interrupt), and nothing is published then.
  void commit(const std::function<void()>& beforePublishing);

 private:
  std::vector<Member> stagedMembers() const;
  void moveIntoPlace(const Member& member, size_t setSize) const;
  void removeStaging(HeldFolders& held);

  OutputTarget target_;
  std::filesystem::path folder_;
  std::filesystem::path staging_;
  // The private folder stays: it holds the only copy of the earlier export, or it was found
  // not removable and the user was told so.
  bool keepsFolder_ = false;
};

}  // namespace railconv
