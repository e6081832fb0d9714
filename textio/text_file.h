// Opening text units by name. The file system stands behind a small interface so that the
// passes run the same over real files and over files held in memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "textio/byte_stream.h"
#include "textio/record_reader.h"
#include "textio/record_writer.h"

namespace railconv {

// How a file opens for writing.
enum class OpenMode {
  truncate,         // open or create, emptied at once so that it holds only this run's rows
  append,           // an existing file, written after its content
  createExclusive,  // a file that must not exist yet (failure 10 when it does)
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The folder that relative names start from; a run never changes it.
  const std::string& currentDirectory();
  // Both return an open unit or stop the run with the failure for that refusal.
  // `name` has no trailing blanks; `unit` is only for failure lines.
  virtual std::unique_ptr<ByteSource> openForReading(const UnitId& unit, std::string_view name) = 0;
  virtual std::unique_ptr<ByteSink> openForWriting(const UnitId& unit, std::string_view name,
                                                   OpenMode mode) = 0;
  // The full path that failure lines show for `name` (see fullPathForMessages); a file system
  // whose paths are written otherwise gives them its own way.
  virtual std::string pathForMessages(std::string_view name);
  // The name under which openForWriting creates the file `name`, as failure lines show it.
  virtual std::string outputName(std::string_view name) { return std::string(name); }
  // How many of the files it created a run may keep open at once, at least 1: a file system
  // that tells nothing else has one output open at a time.
  virtual size_t createdFilesKeptOpen() { return 1; }
  // Failure 10 when `name`, created by this run (OpenMode::createExclusive) and still open,
  // no longer names the file created: a file kept open is written without being reopened, and
  // a file closed for the last time is never opened again, so this is their check of what an
  // append's open checks. Where nothing can take an open file's place, there is nothing to
  // check.
  virtual void checkCreatedFileInPlace(const UnitId& /*unit*/, std::string_view /*name*/) {}
  // Failure 30 when `name`, open for reading since an earlier openForReading, changed since
  // its first reading (as a later openForReading checks it): for a reading that goes on
  // through one handle past where a reading of its own would have opened it again. Where
  // nothing can change a file during a run, there is nothing to check.
  virtual void checkInputUnchanged(const UnitId& /*unit*/, std::string_view /*name*/) {}

 private:
  std::string currentDirectory_;
};

// The name as opened: the typed or built bytes without trailing blanks.
std::string_view trimTrailingBlanks(std::string_view name);

// The full path that failure lines show: absolute and lexically normalised ("./" and doubled
// separators go), except that a name with a ".." after one of its folders is shown as it was
// opened (after the current directory): the folder may be a link; the current directory for
// an empty name.
std::string fullPathForMessages(std::string_view name, const std::string& currentDirectory);

RecordReader openTextForReading(FileSystem& files, int unit, std::string_view name);
RecordWriter openTextForWriting(FileSystem& files, int unit, std::string_view name, OpenMode mode);

// An output opened as openTextForWriting opens it, with the unit that its failure lines name,
// for a caller that keeps the destination beyond one writer.
struct OpenSink {
  std::unique_ptr<ByteSink> sink;
  UnitId unit;
};
OpenSink openSinkForWriting(FileSystem& files, int unit, std::string_view name, OpenMode mode);

}  // namespace railconv
