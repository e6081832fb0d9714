#include "textio/windows_file_system.h"

#include <windows.h>

#include <optional>

#include "textio/run_failure.h"
#include "textio/shift_jis_utf16.h"

namespace railconv {

FailureNumber windowsOpenFailureNumber(unsigned long error, OpenMode mode, bool nameIsFolder) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return kFileNotFound;
    case ERROR_ACCESS_DENIED:
      // Windows refuses to open a folder as a file with "access denied"; it is a folder
      // where a file was expected, as on other systems.
      if (nameIsFolder) return mode == OpenMode::createExclusive ? kCannotOverwrite : kOpenFailure;
      return kAccessDenied;
    case ERROR_SHARING_VIOLATION:
      return kAccessDenied;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kCannotOverwrite;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return kBadFileName;
    default:
      return kOpenFailure;
  }
}

namespace {

// Other programs may read the files while the run has them open, but not change them.
constexpr DWORD kShareWithReaders = FILE_SHARE_READ;

// A name the file system cannot take as it stands: empty, or holding a NUL byte.
void checkNameIsAcceptable(const UnitId& unit, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    failRun(kBadFileName, unit.number, unit.path);
  }
}

// The UTF-16 name; a name that is not valid Shift-JIS has none (failure 43).
std::wstring wideName(const UnitId& unit, std::string_view name) {
  std::optional<std::wstring> wide = wideFromCodePage932(name);
  if (!wide) failRun(kBadFileName, unit.number, unit.path);
  return *wide;
}

bool namesFolder(const std::wstring& name) {
  DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

[[noreturn]] void failOpening(const UnitId& unit, OpenMode mode, const std::wstring& name) {
  DWORD error = GetLastError();
  failRun(windowsOpenFailureNumber(error, mode, namesFolder(name)), unit.number, unit.path);
}

std::optional<FileIdentity> identityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  uint64_t index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return FileIdentity{info.dwVolumeSerialNumber, index};
}

struct WriteOpening {
  DWORD access;
  DWORD disposition;
  DWORD flags;
};

WriteOpening writeOpening(OpenMode mode) {
  switch (mode) {
    case OpenMode::truncate:
      // Not CREATE_ALWAYS: the file is emptied only once it is known not to be the input.
      return {GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL};
    case OpenMode::append:
      // A link put in the file's place is opened as the link itself, never followed.
      return {FILE_APPEND_DATA, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT};
    case OpenMode::createExclusive:
      // Fails when the name exists in any letter case, as Windows names do.
      return {GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL};
  }
  return {GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
}

std::string currentDirectoryInShiftJis() {
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  std::wstring directory(needed, L'\0');
  DWORD length = GetCurrentDirectoryW(needed, directory.data());
  directory.resize(length < needed ? length : 0);
  return codePage932FromWide(directory);
}

}  // namespace

HandleSource::~HandleSource() {
  if (ownsHandle_) CloseHandle(handle_);
}

bool HandleSource::read(char* buffer, size_t capacity, size_t& got) {
  got = 0;
  // A console input that was never open has nothing to read: its end comes at once.
  if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return !ownsHandle_;
  DWORD wanted = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
  DWORD read = 0;
  if (ReadFile(handle_, buffer, wanted, &read, nullptr)) {
    got = read;
    return true;
  }
  // The writing end of a pipe has closed: that is the end of the data, not a failed read.
  return GetLastError() == ERROR_BROKEN_PIPE;
}

HandleSink::~HandleSink() {
  if (ownsHandle_ && handle_ != nullptr) CloseHandle(handle_);
}

bool HandleSink::write(std::string_view bytes) {
  if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return false;
  while (!bytes.empty()) {
    DWORD wanted = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    // Nothing written is a refusal too: trying again would never end.
    if (!WriteFile(handle_, bytes.data(), wanted, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool HandleSink::close() {
  if (!ownsHandle_ || handle_ == nullptr) return true;
  HANDLE handle = handle_;
  handle_ = nullptr;
  return CloseHandle(handle) != 0;
}

WindowsFileSystem::~WindowsFileSystem() {
  for (const auto& [name, handle] : inputHandles_) CloseHandle(handle);
}

WindowsHandle WindowsFileSystem::openInput(const UnitId& unit, const std::wstring& wideName) {
  HANDLE handle = CreateFileW(wideName.c_str(), GENERIC_READ, kShareWithReaders, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) failOpening(unit, OpenMode::truncate, wideName);
  // Only a file on disk can be read again from its start.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    failRun(kOpenFailure, unit.number, unit.path);
  }
  if (std::optional<FileIdentity> identity = identityOf(handle)) inputs_.insert(*identity);
  inputHandles_.emplace(wideName, handle);
  return handle;
}

std::unique_ptr<ByteSource> WindowsFileSystem::openForReading(const UnitId& unit,
                                                              std::string_view name) {
  checkNameIsAcceptable(unit, name);
  const std::wstring wide = wideName(unit, name);
  auto found = inputHandles_.find(wide);
  HANDLE kept = found != inputHandles_.end() ? found->second : openInput(unit, wide);
  // Each reading gets a handle of its own on the kept one, from the file's start.
  HANDLE reading = nullptr;
  const HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, kept, process, &reading, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    failRun(kOpenFailure, unit.number, unit.path);
  }
  auto source = std::make_unique<HandleSource>(reading, Ownership::owned);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(reading, start, nullptr, FILE_BEGIN)) {
    failRun(kOpenFailure, unit.number, unit.path);
  }
  return source;
}

bool WindowsFileSystem::isInput(WindowsHandle handle) const {
  std::optional<FileIdentity> identity = identityOf(handle);
  return identity && inputs_.count(*identity) != 0;
}

void WindowsFileSystem::refuseInput(const UnitId& unit, const std::wstring& wideName) const {
  // Opened for no access at all, only to learn which file the name reaches now: this does
  // not collide with the input's own sharing.
  HANDLE handle =
      CreateFileW(wideName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  bool input = isInput(handle);
  CloseHandle(handle);
  if (input) failRun(kCannotOverwrite, unit.number, unit.path);
}

void WindowsFileSystem::checkCreatedFile(const UnitId& unit, const std::wstring& wideName,
                                         WindowsHandle handle) const {
  auto created = created_.find(wideName);
  std::optional<FileIdentity> identity = identityOf(handle);
  if (created == created_.end() || !identity || *identity != created->second) {
    failRun(kCannotOverwrite, unit.number, unit.path);
  }
}

std::unique_ptr<ByteSink> WindowsFileSystem::openForWriting(const UnitId& unit,
                                                            std::string_view name, OpenMode mode) {
  checkNameIsAcceptable(unit, name);
  const std::wstring wide = wideName(unit, name);
  // Looked at before opening too, so an input that cannot be opened for writing still reads
  // as the input rather than as an access refusal. A new file cannot be the input.
  if (mode != OpenMode::createExclusive) refuseInput(unit, wide);
  const WriteOpening opening = writeOpening(mode);
  HANDLE handle = CreateFileW(wide.c_str(), opening.access, kShareWithReaders, nullptr,
                              opening.disposition, opening.flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A file this run created that cannot be opened again was removed or replaced (by a
    // folder, say): it is not the file this run created.
    if (mode == OpenMode::append && created_.count(wide) != 0) {
      failRun(kCannotOverwrite, unit.number, unit.path);
    }
    failOpening(unit, mode, wide);
  }
  const bool isDiskFile = GetFileType(handle) == FILE_TYPE_DISK;
  auto sink = std::make_unique<HandleSink>(handle, Ownership::owned,
                                           isDiskFile ? SinkKind::file : SinkKind::device);
  if (isInput(handle)) failRun(kCannotOverwrite, unit.number, unit.path);
  if (mode == OpenMode::append) checkCreatedFile(unit, wide, handle);
  if (mode == OpenMode::createExclusive) {
    if (std::optional<FileIdentity> identity = identityOf(handle)) created_[wide] = *identity;
  }
  // Emptied before anything is written, so it holds exactly this run's rows even if the run
  // writes none. Only files on disk can be cut; a device is written as it is.
  if (mode == OpenMode::truncate && isDiskFile && !SetEndOfFile(handle)) {
    failRun(kOpenFailure, unit.number, unit.path);
  }
  return sink;
}

std::string WindowsFileSystem::pathForMessages(std::string_view name) {
  if (name.empty()) return currentDirectoryInShiftJis();
  std::optional<std::wstring> wide = wideFromCodePage932(name);
  // A name that is not Shift-JIS has no Windows path: it is shown as typed.
  if (!wide || wide->find(L'\0') != std::wstring::npos) {
    return currentDirectoryInShiftJis() + "\\" + std::string(name);
  }
  DWORD needed = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed)
    return currentDirectoryInShiftJis() + "\\" + std::string(name);
  full.resize(length);
  return codePage932FromWide(full);
}

}  // namespace railconv
