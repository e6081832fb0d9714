// Which file a name or a handle reaches, whatever name or link it goes by: the device it is on
// (a volume's serial number on Windows) and its number there (the inode, the file index). Two
// names of one file have one identity; a file made in the place of a removed one may get the
// removed one's number, so a kept identity is compared with the kind of file too where that
// matters.
#pragma once

#include <compare>
#include <cstdint>

namespace railconv {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t file = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

}  // namespace railconv
