// Checks on what a run leaves in its folder and on its failure line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "tests/e2e/program_run.h"

namespace railconv::e2e {

// Every entry of a folder (not below it) by name: a regular file as its bytes, anything else
// as a tag that cannot be mistaken for file content.
inline std::map<std::string, std::string> folderEntries(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    fs::file_status status = entry.symlink_status();
    std::string name = entry.path().filename().string();
    if (fs::is_symlink(status)) {
      entries[name] = "\x01<symlink to " + fs::read_symlink(entry.path()).string() + ">";
    } else if (fs::is_directory(status)) {
      entries[name] = "\x01<folder>";
    } else if (fs::is_regular_file(status)) {
      entries[name] = readBytes(entry.path()).value_or("\x01<unreadable>");
    } else {
      entries[name] = "\x01<special file>";
    }
  }
  return entries;
}

// Bytes shown with everything outside printable ASCII escaped, for failure messages.
inline std::string printable(std::string_view bytes, size_t limit = 200) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string shown;
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += static_cast<char>(byte);
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  if (bytes.size() > limit) shown += "...";
  return shown;
}

// Compares two folder listings name by name, reporting each difference readably.
inline void expectSameEntries(const std::map<std::string, std::string>& actual,
                              const std::map<std::string, std::string>& expected) {
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      ADD_FAILURE() << "missing file " << printable(name);
      continue;
    }
    if (found->second == bytes) continue;
    size_t at = 0;
    while (at < bytes.size() && at < found->second.size() && bytes[at] == found->second[at]) ++at;
    size_t from = at < 40 ? 0 : at - 40;
    ADD_FAILURE() << "file " << printable(name) << " differs at byte " << at << " (sizes "
                  << found->second.size() << " and " << bytes.size() << ")\n  actual:   "
                  << printable(std::string_view(found->second).substr(from), 120)
                  << "\n  expected: " << printable(std::string_view(bytes).substr(from), 120);
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) {
      ADD_FAILURE() << "unexpected file " << printable(name) << ": " << printable(bytes, 80);
    }
  }
}

// The full path that failure lines show for a name opened in `folder`.
inline std::string fullPath(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::path base = std::filesystem::canonical(folder);
  if (name.empty()) return base.string();
  return (base / name).lexically_normal().string();
}

// The failure texts of the numbers a run can end with.
inline std::string failureText(int number) {
  switch (number) {
    case 9:
      return "permission to access file denied";
    case 10:
      return "cannot overwrite existing file";
    case 24:
      return "end-of-file during read";
    case 29:
      return "file not found";
    case 30:
      return "open failure";
    case 38:
      return "error during write";
    case 41:
      return "insufficient virtual memory";
    case 43:
      return "file name specification error";
    case 64:
      return "input conversion error";
  }
  return "?";
}

// The whole standard error of a run that stops with failure `number`.
inline std::string failureLine(int number, int unit, const std::string& path) {
  return "railconv: severe (" + std::to_string(number) + "): " + failureText(number) + ", unit " +
         std::to_string(unit) + ", file " + path + "\r\n";
}

// A run that stopped with failure `number` on `unit` for the file at `path`.
inline void expectFailure(const ProgramResult& result, int number, int unit,
                          const std::string& path) {
  EXPECT_EQ(result.exitStatus, number);
  EXPECT_EQ(printable(result.stderrBytes, 1000), printable(failureLine(number, unit, path), 1000));
}

}  // namespace railconv::e2e
