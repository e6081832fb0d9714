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

}  // namespace

std::string fullPathForMessages(std::string_view name, const std::string& currentDirectory) {
  if (name.empty()) return currentDirectory;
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
