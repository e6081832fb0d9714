/*
 * Opens a numbered unit by name: blanks at the end of the name are cut, a full path is built for
 * failure lines, and the stream from the file system is wrapped in a record reader or writer.
 */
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

std::string fullPathForMessages(std::string_view name, const std::string& currentDirectory) {
  if (name.empty()) return currentDirectory;
  std::filesystem::path path{std::string(name)};
  if (path.is_relative()) path = std::filesystem::path(currentDirectory) / path;
  // Works on the text alone: "a/../b" ends in "b" whether or not "a" exists, and links are not
  // followed.
  return path.lexically_normal().string();
}

RecordReader openTextForReading(FileSystem& files, int unit, std::string_view name) {
  std::string_view trimmed = trimTrailingBlanks(name);
  UnitId id{unit, files.pathForMessages(trimmed)};
  std::unique_ptr<ByteSource> source = files.openForReading(id, trimmed);
  return RecordReader(std::move(source), std::move(id));
}

RecordWriter openTextForWriting(FileSystem& files, int unit, std::string_view name, OpenMode mode) {
  std::string_view trimmed = trimTrailingBlanks(name);
  // Failure lines show the name the file is created under, while openForWriting gets the plain
  // trimmed name.
  UnitId id{unit, files.pathForMessages(files.outputName(trimmed))};
  std::unique_ptr<ByteSink> sink = files.openForWriting(id, trimmed, mode);
  return RecordWriter(std::move(sink), std::move(id));
}

}  // namespace railconv
