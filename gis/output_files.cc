/*
 * Wraps the system calls that put an export in place. The steps that a caller may want to recover
 * from return 0 or the errno value, and the two throwing functions turn a refusal into an
 * ExportFailure with its exit status.
 */
#include "gis/output_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "features/export_failure.h"
#include "messages/messages.h"
#include "textio/posix_file_system.h"

namespace railconv {

namespace fs = std::filesystem;

void refuseOutput(const std::string& why) {
  throw ExportFailure(kOutputExistsStatus, why);
}

void failFileSystem(const std::string& what, int error) {
  const std::string reason = std::strerror(error);
  throw ExportFailure(kOutputRefusedStatus, formatText(tr("%s: %s"), {what, reason}));
}

std::optional<FileIdentity> linkIdentity(const fs::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return fileIdentityOf(info);
}

int syncPath(const fs::path& path) {
  // A link fails here with ELOOP instead of syncing what it points to; read-only is enough for
  // fsync and is the only way to open a folder.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  // The first error wins: a failed close counts only after a good fsync.
  if (::close(fd) != 0 && error == 0) error = errno;
  // A folder of a file system that cannot sync folders has nothing more to do.
  if (error == EINVAL && fs::is_directory(path)) error = 0;
  return error;
}

int renameAt(const fs::path& from, const fs::path& to, unsigned flags) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

bool cannotSwap(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace railconv
