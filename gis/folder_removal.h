// Removing a private folder with the few descriptors a run near its limit still has: by names,
// one descriptor at a time, or through folders held open since before the move into place.
#pragma once

#include <filesystem>
#include <vector>

namespace railconv {

// Removes the folder at `path` and all in it, holding one descriptor at a time (a folder's
// names are read and it is closed before its sub-folders are opened), so that a run near its
// descriptor limit can still remove what it made; 0 or the first refusal.
int removeTree(const std::filesystem::path& path);

// Empties the folder open as `fd` (taken, and closed) of its files and of folders emptied
// already; 0 or the first refusal.
int removeContents(int fd);

// The folder at `path` opened to be emptied later (a link not followed); -1 with errno.
int openFolder(const std::filesystem::path& path);

// The folders a committed export holds open so that removing the private folder needs no
// more descriptors than it has.
struct HeldFolders {
  std::vector<int> fds;  // each earlier folder that is replaced, the staged folder, the private one
  HeldFolders() = default;
  HeldFolders(const HeldFolders&) = delete;
  HeldFolders& operator=(const HeldFolders&) = delete;
  ~HeldFolders();
};

}  // namespace railconv
