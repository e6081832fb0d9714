// Where an export goes and whether it may go there: OUTPUT as an absolute path, the files
// beside it that belong to it, and the check that refuses what an export never replaces.
#pragma once

#include <filesystem>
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

// `path` with `extension` in place of its own: a companion's name.
std::filesystem::path companionOf(std::filesystem::path path, const std::string& extension);
// A companion of OUTPUT's own extension is OUTPUT itself (a GeoJSON file named "style.qml").
bool isOutputItself(const std::filesystem::path& output, const std::string& extension);

// Throws ExportFailure when OUTPUT may not be written: it exists and --overwrite was not given,
// or it is something an export does not replace (the railway data file, a folder holding
// other files than an export writes, a folder where a file goes or the reverse, a device, a
// FIFO or a socket).
void checkOutputTarget(const OutputTarget& target);

}  // namespace railconv
