// The real file system. It remembers every file it opened for reading and refuses to open
// any of them for writing (failure 10), through whatever name or link, so that an output
// named like the input never overwrites it.
//
// A file read more than once is read through the one descriptor opened first, from its
// start each time, so every reading sees the same file even if another is moved over its
// name; an input that cannot be read again from its start (a FIFO, a socket, a character
// device) is refused at once (failure 30), and so is a later reading of a file that changed
// since the first (its size, modification or change time), before any of it is read; a name
// moved over it or removed is no change of the file the run reads. A file
// this file system created and opens again to append must still be that very file: gone, or a
// link, a folder, a FIFO or another file in its place, is failure 10; so must a created file
// that a caller kept open and wrote again (checkCreatedFileInPlace).
//
// No open waits: an output that is a FIFO without a reader is refused (failure 30).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "textio/file_identity.h"
#include "textio/run_failure.h"
#include "textio/text_file.h"

struct stat;

namespace railconv {

// The identity of the file that `info` describes, as stat, lstat or fstat filled it in.
FileIdentity fileIdentityOf(const struct stat& info);

class PosixFileSystem : public FileSystem {
 public:
  // The state of a file's content: its size, its modification and change times (seconds and
  // nanoseconds), and its number of links.
  struct FileVersion {
    int64_t size = 0;
    std::pair<int64_t, int64_t> modified;
    std::pair<int64_t, int64_t> changed;
    uint64_t links = 0;
  };

  PosixFileSystem() = default;
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  std::unique_ptr<ByteSource> openForReading(const UnitId& unit, std::string_view name) override;
  std::unique_ptr<ByteSink> openForWriting(const UnitId& unit, std::string_view name,
                                           OpenMode mode) override;
  // A share of the descriptors the process may hold (RLIMIT_NOFILE), so that a low limit
  // still leaves room for the console, the input and the libraries' own files.
  size_t createdFilesKeptOpen() override;
  void checkCreatedFileInPlace(const UnitId& unit, std::string_view name) override;
  void checkInputUnchanged(const UnitId& unit, std::string_view name) override;

 private:
  // The descriptor of a file first opened for reading now: checked and remembered.
  int openInput(const UnitId& unit, const std::string& path);
  bool isInput(const FileIdentity& file) const { return inputs_.count(file) != 0; }
  // Failure 10 when `path` names a file opened for reading in this run.
  void refuseInput(const UnitId& unit, const std::string& path) const;
  struct KeptInput {
    int fd;
    FileVersion firstVersion;  // as the first reading found it
  };
  // Failure 30 when the input changed since its first reading.
  void checkKeptInputUnchanged(const UnitId& unit, const KeptInput& input) const;
  // The descriptor of an output, opened in `mode`.
  int openOutput(const UnitId& unit, const std::string& path, OpenMode mode) const;
  // The descriptor of `path`, which this run created as `created`, opened to append; failure
  // 10 when the name no longer leads to that file. The one check of a created file's identity.
  int openCreatedFileToAppend(const UnitId& unit, const std::string& path,
                              const FileIdentity& created) const;

  std::set<FileIdentity> inputs_;
  std::map<std::string, KeptInput> inputDescriptors_;  // by name as opened, kept until the end
  std::map<std::string, FileIdentity> created_;        // files this run created, by name
};

// Source and sink over an open descriptor; both own it.
class FdSource : public ByteSource {
 public:
  FdSource(int fd, Ownership ownership) : fd_(fd), ownsFd_(ownership == Ownership::owned) {}
  ~FdSource() override;
  bool read(char* buffer, size_t capacity, size_t& got) override;

 private:
  int fd_;
  bool ownsFd_;
};

class FdSink : public ByteSink {
 public:
  FdSink(int fd, Ownership ownership, SinkKind kind = SinkKind::file)
      : fd_(fd), ownsFd_(ownership == Ownership::owned), isDevice_(kind == SinkKind::device) {}
  ~FdSink() override;
  bool write(std::string_view bytes) override;
  bool close() override;
  bool isDevice() const override { return isDevice_; }

 private:
  int fd_;
  bool ownsFd_;
  bool isDevice_;
};

// A console stream that never refuses: standard error, whose failure line is the last thing a
// run writes (a refusal there has nowhere to be told), and texts whose loss changes nothing.
// The console rows are not one of these: they go to an FdSink, whose refusal is failure 38.
class ConsoleSink : public ByteSink {
 public:
  explicit ConsoleSink(int fd) : out_(fd, Ownership::borrowed) {}
  bool write(std::string_view bytes) override {
    out_.write(bytes);
    return true;
  }
  bool close() override { return true; }

 private:
  FdSink out_;
};

// Failure number for an errno value from opening a file.
FailureNumber openFailureNumber(int error, OpenMode mode);

}  // namespace railconv
