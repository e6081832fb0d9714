#include "gis/folder_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "gis/output_files.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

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

HeldFolders::~HeldFolders() {
  for (int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace railconv
