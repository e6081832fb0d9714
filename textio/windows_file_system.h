// The Windows file system. Names are Shift-JIS bytes, as everywhere in this program; they are
// opened as the UTF-16 names that code page 932 makes of them, so that 路線台帳（改）.txt is
// that name in Explorer and in every other Windows program. Files are read and written as
// bytes: rows keep exactly the row ends they were written with.
//
// Like the POSIX file system, it remembers every file it opened for reading and refuses to
// open any of them for writing (failure 10), through whatever name or link: a file is known
// by its volume serial number and file index. A file read more than once is read through the
// one handle opened first, from its start each time, so every reading sees the same file;
// other programs may read it meanwhile but not change it. An input that cannot be read
// again from its start (a pipe, a device such as NUL or CON) is refused at once (failure 30).
// A file opened for appending must still be the file that this file system created under
// that name, not a link or another file put in its place (failure 10). A created file that a
// caller keeps open needs no such check: its handle shares only reading, so no program can
// remove, rename or replace it until it is closed. Built for Windows only.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "textio/file_identity.h"
#include "textio/run_failure.h"
#include "textio/text_file.h"

namespace railconv {

// A Win32 HANDLE, without bringing <windows.h> into every file that includes this one.
using WindowsHandle = void*;

class WindowsFileSystem : public FileSystem {
 public:
  WindowsFileSystem() = default;
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  std::unique_ptr<ByteSource> openForReading(const UnitId& unit, std::string_view name) override;
  std::unique_ptr<ByteSink> openForWriting(const UnitId& unit, std::string_view name,
                                           OpenMode mode) override;
  // Absolute and normalised the way Windows resolves the name (drive, "\", "." and ".."),
  // in Shift-JIS.
  std::string pathForMessages(std::string_view name) override;
  // Windows has no small limit on a process's handles; each kept file costs the system little.
  size_t createdFilesKeptOpen() override { return 1024; }

 private:
  // Failure 10 when the file that `wideName` names now is one opened for reading in this run.
  void refuseInput(const UnitId& unit, const std::wstring& wideName) const;
  bool isInput(WindowsHandle handle) const;
  // The handle of a file first opened for reading now: checked and remembered.
  WindowsHandle openInput(const UnitId& unit, const std::wstring& wideName);
  // Failure 10 when the file opened as `wideName` to append is not the one this run created.
  void checkCreatedFile(const UnitId& unit, const std::wstring& wideName,
                        WindowsHandle handle) const;

  std::set<FileIdentity> inputs_;
  std::map<std::wstring, WindowsHandle> inputHandles_;  // by name as opened, kept to the end
  std::map<std::wstring, FileIdentity> created_;        // files this run created, by name
};

// Source and sink over an open handle.
class HandleSource : public ByteSource {
 public:
  HandleSource(WindowsHandle handle, Ownership ownership)
      : handle_(handle), ownsHandle_(ownership == Ownership::owned) {}
  ~HandleSource() override;
  bool read(char* buffer, size_t capacity, size_t& got) override;

 private:
  WindowsHandle handle_;
  bool ownsHandle_;
};

class HandleSink : public ByteSink {
 public:
  HandleSink(WindowsHandle handle, Ownership ownership, SinkKind kind = SinkKind::file)
      : handle_(handle),
        ownsHandle_(ownership == Ownership::owned),
        isDevice_(kind == SinkKind::device) {}
  ~HandleSink() override;
  bool write(std::string_view bytes) override;
  bool close() override;
  bool isDevice() const override { return isDevice_; }

 private:
  WindowsHandle handle_;
  bool ownsHandle_;
  bool isDevice_;
};

// Failure number for a Windows error code from opening `name`; `nameIsFolder` tells whether
// the name stands for a folder, which Windows refuses as "access denied".
FailureNumber windowsOpenFailureNumber(unsigned long error, OpenMode mode, bool nameIsFolder);

}  // namespace railconv
