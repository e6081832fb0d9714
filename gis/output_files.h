// The file steps of putting an export in place, each with the refusal it reports: the
// identity of a name (a link itself), syncing a file or folder to the disk and renaming with
// renameat2's flags.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "textio/file_identity.h"

namespace railconv {

// An export that may not be written where it was asked (exit status 2).
[[noreturn]] void refuseOutput(const std::string& why);
// A file system step that was refused: "WHAT: the system's reason" (exit status 4).
[[noreturn]] void failFileSystem(const std::string& what, int error);

// The identity of the name `path` itself, a link not followed; nothing when there is none.
std::optional<FileIdentity> linkIdentity(const std::filesystem::path& path);

// Data and folder entries on the disk: fsync of `path`, a file or a folder; 0 or errno.
int syncPath(const std::filesystem::path& path);

// renameat2(from, to, flags); 0 or errno.
int renameAt(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags);

// The file systems that cannot swap two names say so with these.
bool cannotSwap(int error);

}  // namespace railconv
