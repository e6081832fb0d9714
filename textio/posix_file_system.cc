#include "textio/posix_file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "textio/run_failure.h"

namespace railconv {

FailureNumber openFailureNumber(int error, OpenMode mode) {
  switch (error) {
    case EACCES:
    case EPERM:
      return kAccessDenied;
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EEXIST:
      return mode == OpenMode::createExclusive ? kCannotOverwrite : kOpenFailure;
    case ELOOP:
      // Appending never follows a link: one in place of the file is not the file.
      return mode == OpenMode::append ? kCannotOverwrite : kOpenFailure;
    default:
      return kOpenFailure;
  }
}

FileIdentity fileIdentityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

namespace {

// A name the file system cannot take as it stands: empty, or holding a NUL byte.
void checkNameIsAcceptable(const UnitId& unit, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    failRun(kBadFileName, unit.number, unit.path);
  }
}

// Every output opens non-blocking, so that a FIFO nobody reads is refused (ENXIO) rather than
// waited for; the flag is cleared once it is open where it matters (see clearNonBlocking).
int openFlags(OpenMode mode) {
  constexpr int kEvery = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  switch (mode) {
    case OpenMode::truncate:
      return kEvery | O_CREAT;
    case OpenMode::append:
      return kEvery | O_APPEND | O_NOFOLLOW;
    case OpenMode::createExclusive:
      return kEvery | O_CREAT | O_EXCL;
  }
  return kEvery;
}

// Writes to a FIFO with a reader then wait for room, as writes to any file do.
bool clearNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Only what can be read again from its start can be read in several passes.
bool canBeReadAgain(const struct stat& info) {
  return !S_ISDIR(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode) &&
         !S_ISCHR(info.st_mode);
}

// Waits until a descriptor set non-blocking is ready for `events` (or at its end).
void waitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

// The identity of the regular file that `path` names itself (not through a link), or none. A
// created file is a regular file: anything else in its place is another file, even where it
// got the inode number that the removed file had.
std::optional<FileIdentity> regularFileAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return fileIdentityOf(info);
}

// What a reading compares with the first: a file rewritten in place keeps its identity but
// not its size or its times.
PosixFileSystem::FileVersion versionOf(const struct stat& info) {
  return {static_cast<int64_t>(info.st_size),
          {static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec)},
          {static_cast<int64_t>(info.st_ctim.tv_sec), static_cast<int64_t>(info.st_ctim.tv_nsec)},
          static_cast<uint64_t>(info.st_nlink)};
}

// The change time moves with every change to the file, its content included (even when the
// modification time is set back), and also when a name of it goes or comes: the run reads on
// the file it opened, so that alone is no change of what it reads.
bool changedSince(const PosixFileSystem::FileVersion& first,
                  const PosixFileSystem::FileVersion& now) {
  return now.size != first.size || now.modified != first.modified ||
         (now.changed != first.changed && now.links == first.links);
}

}  // namespace

FdSource::~FdSource() {
  if (ownsFd_) ::close(fd_);
}

bool FdSource::read(char* buffer, size_t capacity, size_t& got) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, capacity);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return true;
    }
    // A console input that was never open has nothing to read: its end comes at once.
    if (errno == EBADF && !ownsFd_) {
      got = 0;
      return true;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      waitUntilReady(fd_, POLLIN);
      continue;
    }
    if (errno != EINTR) return false;
  }
}

FdSink::~FdSink() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

bool FdSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A non-blocking descriptor (a console set so by whoever shares it) is waited for.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      waitUntilReady(fd_, POLLOUT);
      continue;
    }
    // A write that takes no byte would take none the next time either.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool FdSink::close() {
  if (!ownsFd_ || fd_ < 0) return true;
  int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [name, input] : inputDescriptors_) ::close(input.fd);
}

int PosixFileSystem::openInput(const UnitId& unit, const std::string& path) {
  // Non-blocking, so that a FIFO without a writer is refused rather than waited for.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) failRun(openFailureNumber(errno, OpenMode::truncate), unit.number, unit.path);
  struct stat info {};
  int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !canBeReadAgain(info) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    failRun(kOpenFailure, unit.number, unit.path);
  }
  inputs_.insert(fileIdentityOf(info));
  inputDescriptors_.emplace(path, KeptInput{fd, versionOf(info)});
  return fd;
}

void PosixFileSystem::checkKeptInputUnchanged(const UnitId& unit, const KeptInput& input) const {
  struct stat info {};
  if (::fstat(input.fd, &info) != 0 || changedSince(input.firstVersion, versionOf(info))) {
    failRun(kOpenFailure, unit.number, unit.path);
  }
}

std::unique_ptr<ByteSource> PosixFileSystem::openForReading(const UnitId& unit,
                                                            std::string_view name) {
  checkNameIsAcceptable(unit, name);
  std::string path(name);
  auto kept = inputDescriptors_.find(path);
  int input = -1;
  if (kept == inputDescriptors_.end()) {
    input = openInput(unit, path);
  } else {
    checkKeptInputUnchanged(unit, kept->second);
    input = kept->second.fd;
  }
  // A reading of its own that starts at the first byte; the descriptor stays for the next.
  int fd = ::dup(input);
  if (fd < 0) failRun(kOpenFailure, unit.number, unit.path);
  auto source = std::make_unique<FdSource>(fd, Ownership::owned);
  if (::lseek(fd, 0, SEEK_SET) != 0) failRun(kOpenFailure, unit.number, unit.path);
  return source;
}

void PosixFileSystem::checkInputUnchanged(const UnitId& unit, std::string_view name) {
  auto kept = inputDescriptors_.find(std::string(name));
  if (kept != inputDescriptors_.end()) checkKeptInputUnchanged(unit, kept->second);
}

int PosixFileSystem::openCreatedFileToAppend(const UnitId& unit, const std::string& path,
                                             const FileIdentity& created) const {
  // Looked at before opening, so that a FIFO put in its place is never opened at all.
  if (regularFileAt(path) != created) failRun(kCannotOverwrite, unit.number, unit.path);
  int fd = ::open(path.c_str(), openFlags(OpenMode::append));
  if (fd < 0) {
    int error = errno;
    // Replaced between the look and the open: a link, a folder, a FIFO, or gone.
    if (regularFileAt(path) != created) failRun(kCannotOverwrite, unit.number, unit.path);
    failRun(openFailureNumber(error, OpenMode::append), unit.number, unit.path);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fileIdentityOf(info) != created) {
    ::close(fd);
    failRun(kCannotOverwrite, unit.number, unit.path);
  }
  return fd;
}

size_t PosixFileSystem::createdFilesKeptOpen() {
  // The run itself holds the console, the input twice and one other output; libraries open
  // files of their own (character set tables, sanitizers' logs). A thousand kept files cover
  // the routes of a national network that come back to their files.
  constexpr rlim_t kHeldElsewhere = 16;
  constexpr rlim_t kMostKept = 1024;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMostKept;
  // At least one: below 2 * (kHeldElsewhere + 1) the share comes out as none.
  if (limit.rlim_cur < 2 * (kHeldElsewhere + 1)) return 1;
  return static_cast<size_t>(std::min(kMostKept, limit.rlim_cur / 2 - kHeldElsewhere));
}

void PosixFileSystem::checkCreatedFileInPlace(const UnitId& unit, std::string_view name) {
  auto created = created_.find(std::string(name));
  if (created != created_.end() && regularFileAt(created->first) != created->second) {
    failRun(kCannotOverwrite, unit.number, unit.path);
  }
}

int PosixFileSystem::openOutput(const UnitId& unit, const std::string& path, OpenMode mode) const {
  if (mode == OpenMode::append) {
    auto created = created_.find(path);
    if (created != created_.end()) return openCreatedFileToAppend(unit, path, created->second);
  }
  int fd = ::open(path.c_str(), openFlags(mode), 0666);
  if (fd < 0) failRun(openFailureNumber(errno, mode), unit.number, unit.path);
  return fd;
}

void PosixFileSystem::refuseInput(const UnitId& unit, const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && isInput(fileIdentityOf(info))) {
    failRun(kCannotOverwrite, unit.number, unit.path);
  }
}

std::unique_ptr<ByteSink> PosixFileSystem::openForWriting(const UnitId& unit, std::string_view name,
                                                          OpenMode mode) {
  checkNameIsAcceptable(unit, name);
  std::string path(name);
  // Looked at before opening too, so an input that cannot be opened for writing still reads
  // as the input rather than as an access refusal. A new file cannot be the input.
  if (mode != OpenMode::createExclusive) refuseInput(unit, path);
  int fd = openOutput(unit, path, mode);
  struct stat info {};
  // A regular file's reads and writes never wait, so only another kind needs the flag cleared.
  if (::fstat(fd, &info) != 0 || (!S_ISREG(info.st_mode) && !clearNonBlocking(fd))) {
    ::close(fd);
    failRun(kOpenFailure, unit.number, unit.path);
  }
  auto sink = std::make_unique<FdSink>(fd, Ownership::owned,
                                       S_ISREG(info.st_mode) ? SinkKind::file : SinkKind::device);
  if (isInput(fileIdentityOf(info))) failRun(kCannotOverwrite, unit.number, unit.path);
  if (mode == OpenMode::createExclusive) created_[path] = fileIdentityOf(info);
  // Emptied before anything is written, so it holds exactly this run's rows even if the run
  // writes none. Only regular files can be cut; a device is written as it is.
  if (mode == OpenMode::truncate && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
    failRun(kOpenFailure, unit.number, unit.path);
  }
  return sink;
}

}  // namespace railconv
