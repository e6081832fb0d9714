// A file system that knows which row of the file it last opened for reading has been read:
// its sources hand the reader one row at a time, so the rows handed out are the rows the
// reader has taken, and the last of them is the row being read.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "textio/text_file.h"

namespace railconv {

class RowTrackingFiles final : public FileSystem {
 public:
  explicit RowTrackingFiles(FileSystem& files) : files_(files) {}

  std::unique_ptr<ByteSource> openForReading(const UnitId& unit, std::string_view name) override;
  // Nothing is written through it: the check writes no file.
  std::unique_ptr<ByteSink> openForWriting(const UnitId& unit, std::string_view name,
                                           OpenMode mode) override;
  std::string pathForMessages(std::string_view name) override {
    return files_.pathForMessages(name);
  }

  // Rows (line feeds) handed out since the last open for reading: the number, from 1, of
  // the row the reader holds; one more while it reads a last row without a line feed.
  int64_t rowsRead() const { return rows_; }
  // True when the last row handed out had no line feed (the file's last row).
  bool lastRowUnfinished() const { return unfinished_; }

 private:
  class Source;

  FileSystem& files_;
  int64_t rows_ = 0;
  bool unfinished_ = false;
};

}  // namespace railconv
