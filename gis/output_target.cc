/*
 * Decides whether an export may take the name OUTPUT, and throws ExportFailure where it may not.
 * OUTPUT is looked at first, then the companions beside it through the same check, so the same
 * rules hold for both. An existing folder is also looked through entry by entry, against its split
 * index where it has one. Nothing here changes the disk, so an answer holds only for the moment of
 * the check.
 */
#include "gis/output_target.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <system_error>

#include "features/export_failure.h"
#include "features/network_layers.h"
#include "gis/output_files.h"
#include "gis/split_index.h"
#include "messages/messages.h"
#include "textio/posix_file_system.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

// A file that an export of a folder format writes: "<layer>.<anything>".
bool isLayerFileName(const std::string& name) {
  // Cut at the first dot, so "routes.shp.xml" gives "routes" as "routes.shp" does; a name without
  // a dot stays whole and is refused by the size test.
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
  // Tested first, because is_directory and is_regular_file follow a link and would take it for its
  // target.
  if (entry.is_symlink()) return false;
  if (entry.is_directory()) {
    // A folder has to match a listed name in full; only files are compared by stem.
    if (parts.count(name) == 0) return false;
    std::error_code error;
    for (const fs::directory_entry& inner : fs::directory_iterator(entry.path(), error)) {
      std::string innerName = inner.path().filename().string();
      // One entry of another kind, even a nested folder, makes the whole folder foreign; an empty
      // folder passes.
      if (!inner.is_regular_file() || inner.is_symlink() || !isLayerFileName(innerName))
        return false;
    }
    return !error;
  }
  if (!entry.is_regular_file()) return false;
  // With "a.shp" in the index, "a.dbf" and "a.shp.xml" both have the stem "a" and count as parts.
  std::string stem = name.substr(0, name.find('.'));
  return std::any_of(parts.begin(), parts.end(), [&stem](const std::string& part) {
    return part.substr(0, part.find('.')) == stem;
  });
}

void refuseTheInputInside(const OutputTarget& target, const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
    // Compared by identity, so the data file is found under whatever name it has here. A file that
    // cannot be looked at has no identity and matches nothing.
    if (target.protectedInput && !entry.is_symlink() &&
        fileIdentity(entry.path()) == target.protectedInput) {
      refuseOutput(tr("holds the railway data file; it is not replaced"));
    }
  }
}

void checkEarlierFolderExport(const OutputTarget& target) {
  // An earlier split export holds its parts and their index; any other export, layer files.
  const std::optional<std::set<std::string>> parts = splitIndexParts(target.output);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.output, error)) {
    std::string name = entry.path().filename().string();
    // Without an index no subfolder is accepted, only layer files; with one, a layer file that the
    // index does not account for is refused too.
    bool written = parts ? name == kSplitIndexName || isSplitPart(entry, *parts)
                         : entry.is_regular_file() && !entry.is_symlink() && isLayerFileName(name);
    if (!written) {
      refuseOutput(formatText(
          tr("is a folder that holds other files than an export writes (%s); it is not replaced"),
          {name}));
    }
  }
  // A folder that cannot be opened gives no entries, so without this test it would pass as an
  // empty one.
  if (error) failFileSystem(tr("cannot read the folder"), error.value());
  refuseTheInputInside(target, target.output);
}

// What an export never replaces, whatever --overwrite says: a file it could not have made.
std::optional<std::string> kindNotReplaced(mode_t mode) {
  if (S_ISCHR(mode)) return tr("a character device");
  if (S_ISBLK(mode)) return tr("a block device");
  if (S_ISFIFO(mode)) return tr("a FIFO");
  if (S_ISSOCK(mode)) return tr("a socket");
  // No refusal by kind; whether a file or a folder fits the format is for the caller to compare.
  if (S_ISREG(mode) || S_ISDIR(mode) || S_ISLNK(mode)) return std::nullopt;
  return tr("not a regular file");
}

void checkOneTarget(const OutputTarget& target) {
  struct stat info;
  // lstat, so that a link whose target is gone still counts as an existing OUTPUT.
  if (::lstat(target.output.c_str(), &info) != 0) {
    // Kept at once, before another call can change errno.
    const int error = errno;
    if (error == ENOENT) return;
    failFileSystem(tr("cannot look at it"), error);
  }
  if (!target.overwrite) refuseOutput(tr("exists; give --overwrite to replace it"));
  if (std::optional<std::string> kind = kindNotReplaced(info.st_mode)) {
    refuseOutput(formatText(tr("is %s, not a file an export makes; it is not replaced"), {*kind}));
  }
  // The link's own identity is compared: a link to the data file passes here, since only the link
  // would be replaced, while the data file itself is refused.
  if (target.protectedInput && linkIdentity(target.output) == target.protectedInput) {
    refuseOutput(tr("is the railway data file; it is not replaced"));
  }
  // A link is replaced itself, whatever it points to: what it points to is not touched.
  if (S_ISLNK(info.st_mode)) return;
  bool isFolder = S_ISDIR(info.st_mode);
  if (target.writesFolder && !isFolder) {
    refuseOutput(tr("is not a folder, and this format writes a folder; it is not replaced"));
  }
  if (!target.writesFolder && isFolder) {
    refuseOutput(tr("is a folder, and this format writes a file; it is not replaced"));
  }
  if (isFolder) checkEarlierFolderExport(target);
}

void checkCompanions(const OutputTarget& target) {
  for (const std::string& extension : target.companionExtensions) {
    if (isOutputItself(target.output, extension)) continue;
    // The copy carries overwrite, writesFolder and the protected input over, so a companion is
    // held to the same conditions as OUTPUT.
    OutputTarget companion = target;
    companion.output = companionOf(target.output, extension);
    companion.companionExtensions.clear();
    try {
      checkOneTarget(companion);
    } catch (const ExportFailure& failure) {
      // Thrown again with the companion's name in front, as the user never typed that name; the
      // exit status stays that of the first failure.
      throw ExportFailure(failure.exitStatus(),
                          formatText(tr("%s beside it %s"),
                                     {companion.output.filename().string(), failure.message()}));
    }
  }
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const fs::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return fileIdentityOf(info);
}

fs::path absoluteOutputPath(const fs::path& output) {
  fs::path path = output.lexically_normal();
  // "out/" has no file name after its slash and becomes "out"; "/" is its own parent, stays
  // without a name and is refused below. "a/.." is already "." by now and is refused too.
  if (!path.empty() && !path.has_filename()) path = path.parent_path();
  if (!path.has_filename() || path.filename() == "." || path.filename() == "..") {
    throw ExportFailure(kOutputRefusedStatus, tr("names no file"));
  }
  // Worked out from the text and the current folder alone: links in the path are not resolved.
  return fs::absolute(path).lexically_normal();
}

fs::path companionOf(fs::path path, const std::string& extension) {
  // Only the last extension is replaced: "out.v2.shp" with ".dbf" gives "out.v2.dbf".
  return path.replace_extension(extension);
}

bool isOutputItself(const fs::path& output, const std::string& extension) {
  return companionOf(output, extension) == output;
}

void checkOutputTarget(const OutputTarget& target) {
  checkOneTarget(target);
  checkCompanions(target);
}

}  // namespace railconv
