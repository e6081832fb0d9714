// A fault injector for the export's tests, loaded with LD_PRELOAD: the Nth call of one kind that
// the process makes on a file it writes fails as a full disk or a failing disk would make it
// fail. Standard input, output and error are never counted, nor files open for reading.
//
//   RAILCONV_FAULT_CALL   write (write, pwrite, writev, fwrite, fflush), fsync (fsync,
//                         fdatasync), close (close, fclose) or rename (rename, renameat,
//                         renameat2)
//   RAILCONV_FAULT_AT     N, from 1; 0 or unset: nothing fails, the calls are only counted
//   RAILCONV_FAULT_ERRNO  ENOSPC (the default) or EIO
//   RAILCONV_FAULT_COUNT  a file that receives, at exit, how many calls of the kind were made
//
// The count is the process's own: a preloaded library has no other place for it.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

enum class Kind { none, write, fsync, close, rename };

Kind chosenKind() {
  const char* kind = getenv("RAILCONV_FAULT_CALL");
  if (kind == nullptr) return Kind::none;
  if (strcmp(kind, "write") == 0) return Kind::write;
  if (strcmp(kind, "fsync") == 0) return Kind::fsync;
  if (strcmp(kind, "close") == 0) return Kind::close;
  if (strcmp(kind, "rename") == 0) return Kind::rename;
  return Kind::none;
}

long chosenCall() {
  const char* at = getenv("RAILCONV_FAULT_AT");
  return at ? atol(at) : 0;
}

int chosenErrno() {
  const char* name = getenv("RAILCONV_FAULT_ERRNO");
  return name && strcmp(name, "EIO") == 0 ? EIO : ENOSPC;
}

std::atomic<long> calls{0};

// True when this call of `kind` is the one that fails; every call of the kind is counted.
bool failsNow(Kind kind) {
  static const Kind chosen = chosenKind();
  static const long at = chosenCall();
  if (kind != chosen) return false;
  long number = ++calls;
  if (number != at) return false;
  errno = chosenErrno();
  return true;
}

// A descriptor of a file the process writes: not the console, not open for reading only.
bool writtenFile(int fd) {
  if (fd <= STDERR_FILENO) return false;
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

bool writtenStream(FILE* stream) {
  return stream != nullptr && writtenFile(fileno(stream));
}

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void reportCount() {
  const char* path = getenv("RAILCONV_FAULT_COUNT");
  if (path == nullptr) return;
  static auto realOpen = real<int (*)(const char*, int, ...)>("open");
  int fd = realOpen(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char text[32];
  int length = snprintf(text, sizeof text, "%ld\n", calls.load());
  static auto realWrite = real<ssize_t (*)(int, const void*, size_t)>("write");
  static auto realClose = real<int (*)(int)>("close");
  if (realWrite(fd, text, static_cast<size_t>(length)) < 0) {
    // Nothing to tell it to: the test then finds no count.
  }
  realClose(fd);
}

__attribute__((constructor)) void prepare() {
  atexit(reportCount);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t size) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  if (writtenFile(fd) && failsNow(Kind::write)) return -1;
  return next(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (writtenFile(fd) && failsNow(Kind::write)) return -1;
  return next(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  if (writtenFile(fd) && failsNow(Kind::write)) return -1;
  return next(fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
  static auto next = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  if (writtenFile(fd) && failsNow(Kind::write)) return -1;
  return next(fd, parts, count);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  static auto next = real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (size != 0 && count != 0 && writtenStream(stream) && failsNow(Kind::write)) return 0;
  return next(buffer, size, count, stream);
}

int fflush(FILE* stream) {
  static auto next = real<int (*)(FILE*)>("fflush");
  if (writtenStream(stream) && failsNow(Kind::write)) return EOF;
  return next(stream);
}

int fsync(int fd) {
  static auto next = real<int (*)(int)>("fsync");
  if (fd > STDERR_FILENO && failsNow(Kind::fsync)) return -1;
  return next(fd);
}

int fdatasync(int fd) {
  static auto next = real<int (*)(int)>("fdatasync");
  if (fd > STDERR_FILENO && failsNow(Kind::fsync)) return -1;
  return next(fd);
}

// A failed close still releases the descriptor, as Linux's does.
int close(int fd) {
  static auto next = real<int (*)(int)>("close");
  bool fails = writtenFile(fd) && failsNow(Kind::close);
  int error = errno;
  int result = next(fd);
  if (!fails) return result;
  errno = error;
  return -1;
}

int fclose(FILE* stream) {
  static auto next = real<int (*)(FILE*)>("fclose");
  bool fails = writtenStream(stream) && failsNow(Kind::close);
  int error = errno;
  int result = next(stream);
  if (!fails) return result;
  errno = error;
  return EOF;
}

int rename(const char* from, const char* to) {
  static auto next = real<int (*)(const char*, const char*)>("rename");
  if (failsNow(Kind::rename)) return -1;
  return next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
  if (failsNow(Kind::rename)) return -1;
  return next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (failsNow(Kind::rename)) return -1;
  return next(fromFolder, from, toFolder, to, flags);
}

}  // extern "C"
