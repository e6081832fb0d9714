// Output file names in the host's encoding. The run builds every name in Shift-JIS; where
// the host names files in UTF-8, each output is created under the UTF-8 form of its name,
// with "_" for a character that does not convert (never "?", which shells read as a
// pattern). The railway data file is opened by its name as typed. Where the host names files
// in UTF-8 and the platform has no converter for code page 932 (iconv's CP932 module cannot be
// loaded), no output can get its name: each open for writing is failure 43, rather than a file
// named in Shift-JIS bytes that the host shows as mojibake.
#pragma once

#include <string>
#include <unordered_map>

#include "textio/shift_jis_utf8.h"
#include "textio/text_file.h"

namespace railconv {

enum class FileNameEncoding { shiftJis, utf8 };

// A file system that creates its outputs under their host names on the file system behind it.
class HostNameFileSystem : public FileSystem {
 public:
  HostNameFileSystem(std::unique_ptr<FileSystem> files, FileNameEncoding encoding)
      : files_(std::move(files)), encoding_(encoding) {}

  std::unique_ptr<ByteSource> openForReading(const UnitId& unit, std::string_view name) override {
    return files_->openForReading(unit, name);
  }
  std::unique_ptr<ByteSink> openForWriting(const UnitId& unit, std::string_view name,
                                           OpenMode mode) override;
  std::string pathForMessages(std::string_view name) override {
    return files_->pathForMessages(name);
  }
  std::string outputName(std::string_view name) override;
  size_t createdFilesKeptOpen() override { return files_->createdFilesKeptOpen(); }
  void checkCreatedFileInPlace(const UnitId& unit, std::string_view name) override {
    files_->checkCreatedFileInPlace(unit, outputName(name));
  }
  void checkInputUnchanged(const UnitId& unit, std::string_view name) override {
    files_->checkInputUnchanged(unit, name);
  }

 private:
  std::unique_ptr<FileSystem> files_;
  FileNameEncoding encoding_;
  Utf8Text converter_{TextRule::fileName};  // one for the run: a run creates thousands of names
  // Every name converted so far: each track file's is asked for at its creation, at every
  // reopening and at every close.
  std::unordered_map<std::string, std::string> hostNames_;
};

}  // namespace railconv
