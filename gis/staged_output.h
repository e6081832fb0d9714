// OUTPUT appears whole or not at all. The export is written under a private folder made beside
// OUTPUT (same folder, so moving it into place is a rename) and moved to OUTPUT only when it is
// complete; on any failure the private folder goes with everything in it, and an OUTPUT that
// was there stays as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "textio/file_identity.h"

namespace railconv {

// The identity of the file at `path`, following links; nothing when there is none.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

struct OutputTarget {
  std::filesystem::path output;  // absolute
  bool overwrite = false;
  bool writesFolder = false;                   // the format makes a folder, not a file
  std::optional<FileIdentity> protectedInput;  // never replaced, under any name
  // Files beside a file OUTPUT that belong to it, by the extension that takes the place of
  // OUTPUT's (a Shapefile's ".dbf"): checked and moved with it.
  std::vector<std::string> companionExtensions = {};
};

// OUTPUT as an absolute path without "." and ".." parts or a trailing "/"; ExportFailure when
// it names no file ("", ".", "/").
std::filesystem::path absoluteOutputPath(const std::filesystem::path& output);

// Throws ExportFailure when OUTPUT may not be written: it exists and --overwrite was not given,
// or it is something an export does not replace (the railway data file, a folder holding
// other files than an export writes, a folder where a file goes or the reverse, a device, a
// FIFO or a socket).
void checkOutputTarget(const OutputTarget& target);

class StagedOutput {
 public:
  // Makes the private folder beside OUTPUT (".OUTPUT.railconv-export-PID-XXXXXX"), first
  // removing those that earlier exports to OUTPUT left when they were killed; ExportFailure
  // when it cannot.
  explicit StagedOutput(OutputTarget target);
  // Removes the private folder and whatever is left in it.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Where the writer writes: inside the private folder, with OUTPUT's file name.
  const std::filesystem::path& stagingPath() const { return staging_; }
  const std::filesystem::path& outputPath() const { return target_.output; }

  // Puts the staged files on the disk and moves the export to OUTPUT; an OUTPUT that may be
  // replaced is replaced at once. A symbolic link as OUTPUT is replaced itself, never the
  // file it points to.
  void commit();
  // The same, with a last look for cancellation once the files are synced and before anything
  // is moved: `beforePublishing` may throw (an interrupt), and nothing is published then.
  void commit(const std::function<void()>& beforePublishing);

 private:
  void moveIntoPlace();

  OutputTarget target_;
  std::filesystem::path folder_;
  std::filesystem::path staging_;
};

}  // namespace railconv
