#include "textio/posix_file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

namespace {

PosixFileSystem::FileIdentity identityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// A name the file system cannot take as it stands: empty, or holding a NUL byte.
void checkNameIsAcceptable(const UnitId& unit, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    failRun(kBadFileName, unit.number, unit.path);
  }
}

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::truncate:
      return O_WRONLY | O_CREAT | O_CLOEXEC;
    case OpenMode::append:
      return O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    case OpenMode::createExclusive:
      return O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  }
  return O_WRONLY | O_CLOEXEC;
}

// Only what can be read again from its start can be read in several passes.
bool canBeReadAgain(const struct stat& info) {
  return !S_ISDIR(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode) &&
         !S_ISCHR(info.st_mode);
}

// Waits until a descriptor set non-blocking has something to read (or its end).
void waitForInput(int fd) {
  pollfd ready{fd, POLLIN, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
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
      waitForInput(fd_);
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
  for (const auto& [name, fd] : inputDescriptors_) ::close(fd);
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
  inputs_.insert(identityOf(info));
  inputDescriptors_.emplace(path, fd);
  return fd;
}

std::unique_ptr<ByteSource> PosixFileSystem::openForReading(const UnitId& unit,
                                                            std::string_view name) {
  checkNameIsAcceptable(unit, name);
  std::string path(name);
  auto kept = inputDescriptors_.find(path);
  int input = kept != inputDescriptors_.end() ? kept->second : openInput(unit, path);
  // A reading of its own that starts at the first byte; the descriptor stays for the next.
  int fd = ::dup(input);
  if (fd < 0) failRun(kOpenFailure, unit.number, unit.path);
  auto source = std::make_unique<FdSource>(fd, true);
  if (::lseek(fd, 0, SEEK_SET) != 0) failRun(kOpenFailure, unit.number, unit.path);
  return source;
}

void PosixFileSystem::checkCreatedFile(const UnitId& unit, const std::string& path,
                                       const FileIdentity& file) const {
  auto created = created_.find(path);
  if (created != created_.end() && created->second != file) {
    failRun(kCannotOverwrite, unit.number, unit.path);
  }
}

void PosixFileSystem::refuseInput(const UnitId& unit, const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && isInput(identityOf(info))) {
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
  int fd = ::open(path.c_str(), openFlags(mode), 0666);
  if (fd < 0) failRun(openFailureNumber(errno, mode), unit.number, unit.path);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    failRun(kOpenFailure, unit.number, unit.path);
  }
  auto sink = std::make_unique<FdSink>(fd, true, !S_ISREG(info.st_mode));
  if (isInput(identityOf(info))) failRun(kCannotOverwrite, unit.number, unit.path);
  if (mode == OpenMode::append) checkCreatedFile(unit, path, identityOf(info));
  if (mode == OpenMode::createExclusive) created_[path] = identityOf(info);
  // Emptied before anything is written, so it holds exactly this run's rows even if the run
  // writes none. Only regular files can be cut; a device is written as it is.
  if (mode == OpenMode::truncate && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
    failRun(kOpenFailure, unit.number, unit.path);
  }
  return sink;
}

}  // namespace railconv
