#include "textio/text_file.h"

#include <filesystem>
#include <system_error>

namespace railconv {

std::string_view trimTrailingBlanks(std::string_view name) {
  size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

const std::string& FileSystem::currentDirectory() {
  if (currentDirectory_.empty()) {
    std::error_code error;
    // Kept after the first success; if the lookup fails the string stays empty and the next call
    // asks again.
    currentDirectory_ = std::filesystem::current_path(error).string();
  }
  return currentDirectory_;
}

std::string FileSystem::pathForMessages(std::string_view name) {
  return fullPathForMessages(name, currentDirectory());
}

namespace {

// A ".." after a named folder of the name: where that folder is a symbolic link, the system
// climbs from the link's target, which no reading of the text can tell. (A ".." right after
// the current directory, which has no links in its path, climbs as the text says.)
bool climbsPastANamedFolder(const std::filesystem::path& name) {
  bool named = false;
  for (const std::filesystem::path& part : name) {
    if (part == "..") {
      if (named) return true;
    } else if (!part.empty() && part != "." && part != part.root_path()) {
      named = true;
    }
  }
  return false;
}

// A name of one part ("a.trk": no separator, not "." or "..") in a folder whose path is
// absolute and already in normal form: joined, they are the normal form, found without
// taking either apart (a run names thousands of track files so).
bool joinsAsItStands(std::string_view name, std::string_view folder) {
  if (name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..") {
    return false;
  }
  if (folder.empty() || folder.front() != '/') return false;
  if (folder == "/") return true;
  if (folder.back() == '/' || folder.find('\\') != std::string_view::npos) return false;
  for (size_t slash = 0; slash != std::string_view::npos; slash = folder.find('/', slash + 1)) {
    std::string_view part = folder.substr(slash + 1, folder.find('/', slash + 1) - slash - 1);
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

}  // namespace

std::string fullPathForMessages(std::string_view name, const std::string& currentDirectory) {
  if (name.empty()) return currentDirectory;
  if (joinsAsItStands(name, currentDirectory)) {
    std::string path = currentDirectory;
    if (path.back() != '/') path += '/';
    path.append(name);
    return path;
  }
  std::filesystem::path path{std::string(name)};
  if (path.is_relative()) path = std::filesystem::path(currentDirectory) / path;
  if (climbsPastANamedFolder(std::string(name))) return path.string();
  return path.lexically_normal().string();
}

RecordReader openTextForReading(FileSystem& files, int unit, std::string_view name) {
  std::string_view trimmed = trimTrailingBlanks(name);
  UnitId id{unit, files.pathForMessages(trimmed)};
  std::unique_ptr<ByteSource> source = files.openForReading(id, trimmed);
  return RecordReader(std::move(source), std::move(id));
}

OpenSink openSinkForWriting(FileSystem& files, int unit, std::string_view name, OpenMode mode) {
  std::string_view trimmed = trimTrailingBlanks(name);
  UnitId id{unit, files.pathForMessages(files.outputName(trimmed))};
  std::unique_ptr<ByteSink> sink = files.openForWriting(id, trimmed, mode);
  return {std::move(sink), std::move(id)};
}

RecordWriter openTextForWriting(FileSystem& files, int unit, std::string_view name, OpenMode mode) {
  OpenSink opened = openSinkForWriting(files, unit, name, mode);
  return RecordWriter(std::move(opened.sink), std::move(opened.unit));
}

}  // namespace railconv
