// A fault injector for the export's tests, loaded with LD_PRELOAD: the Nth call of one kind that
// the process makes on a file it writes fails as a full disk or a failing disk would make it
// fail. Standard input, output and error are never counted, nor files open for reading.
//
//   RAILCONV_FAULT_CALL     write (write, pwrite, writev, fwrite, fflush), fsync (fsync,
//                           fdatasync), close (close, fclose), rename (rename, renameat,
//                           renameat2) or open (open, openat, creat, fopen for writing)
//   RAILCONV_FAULT_AT       N, from 1; 0 or unset: nothing fails, the calls are only counted
//   RAILCONV_FAULT_LASTING  1: every call from the Nth on fails, not the Nth alone
//   RAILCONV_FAULT_ERRNO    ENOSPC (the default), EIO or EMFILE
//   RAILCONV_FAULT_KILL     before or after: at the Nth call the process is killed (SIGKILL,
//                           as a power cut stops it), before the call is made or after
//   RAILCONV_FAULT_COUNT    a file that receives, at exit, how many calls of the kind were made
//   RAILCONV_FAULT_NO_SWAP  1: renameat2 cannot swap two names (EINVAL), as on a file system
//                           without RENAME_EXCHANGE; such a refusal is not counted
//
// The count is the process's own: a preloaded library has no other place for it.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace {

enum class Kind { none, write, fsync, close, rename, open };

Kind chosenKind() {
  const char* kind = getenv("RAILCONV_FAULT_CALL");
  if (kind == nullptr) return Kind::none;
  if (strcmp(kind, "write") == 0) return Kind::write;
  if (strcmp(kind, "fsync") == 0) return Kind::fsync;
  if (strcmp(kind, "close") == 0) return Kind::close;
  if (strcmp(kind, "rename") == 0) return Kind::rename;
  if (strcmp(kind, "open") == 0) return Kind::open;
  return Kind::none;
}

long chosenCall() {
  const char* at = getenv("RAILCONV_FAULT_AT");
  return at ? atol(at) : 0;
}

int chosenErrno() {
  const char* name = getenv("RAILCONV_FAULT_ERRNO");
  if (name && strcmp(name, "EIO") == 0) return EIO;
  if (name && strcmp(name, "EMFILE") == 0) return EMFILE;
  return ENOSPC;
}

bool isSet(const char* name, const char* value) {
  const char* set = getenv(name);
  return set != nullptr && strcmp(set, value) == 0;
}

std::atomic<long> calls{0};

void killNow() {
  kill(getpid(), SIGKILL);
}

// True when this call of `kind` is one that fails; every call of the kind is counted. A kill
// chosen before the call ends the process here; one chosen after it is left to `afterCall`.
bool failsNow(Kind kind) {
  static const Kind chosen = chosenKind();
  static const long at = chosenCall();
  static const bool lasting = isSet("RAILCONV_FAULT_LASTING", "1");
  static const bool killsBefore = isSet("RAILCONV_FAULT_KILL", "before");
  static const bool killsAfter = isSet("RAILCONV_FAULT_KILL", "after");
  if (kind != chosen || at <= 0) {
    if (kind == chosen) ++calls;
    return false;
  }
  long number = ++calls;
  if (number != at && !(lasting && number > at)) return false;
  if (killsBefore) killNow();
  if (killsAfter) return false;
  errno = chosenErrno();
  return true;
}

// The call that was just made was the chosen one of a kill after it.
void afterCall(Kind kind) {
  static const Kind chosen = chosenKind();
  static const long at = chosenCall();
  static const bool killsAfter = isSet("RAILCONV_FAULT_KILL", "after");
  if (killsAfter && kind == chosen && calls.load() == at) killNow();
}

// Whether open(2) flags or an fopen mode write.
bool writesFlags(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

bool writesMode(const char* mode) {
  return mode != nullptr && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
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
  int result = next(from, to);
  afterCall(Kind::rename);
  return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
  if (failsNow(Kind::rename)) return -1;
  int result = next(fromFolder, from, toFolder, to);
  afterCall(Kind::rename);
  return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  static const bool cannotSwap = isSet("RAILCONV_FAULT_NO_SWAP", "1");
  if (cannotSwap && (flags & RENAME_EXCHANGE) != 0) {
    errno = EINVAL;
    return -1;
  }
  if (failsNow(Kind::rename)) return -1;
  int result = next(fromFolder, from, toFolder, to, flags);
  afterCall(Kind::rename);
  return result;
}

// The mode argument is there when the flags create a file.
int open(const char* path, int flags, ...) {
  static auto next = real<int (*)(const char*, int, ...)>("open");
  va_list rest;
  va_start(rest, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  if (writesFlags(flags) && failsNow(Kind::open)) return -1;
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  static auto next = real<int (*)(const char*, int, ...)>("open64");
  va_list rest;
  va_start(rest, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  if (writesFlags(flags) && failsNow(Kind::open)) return -1;
  return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  static auto next = real<int (*)(int, const char*, int, ...)>("openat");
  va_list rest;
  va_start(rest, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  if (writesFlags(flags) && failsNow(Kind::open)) return -1;
  return next(folder, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  static auto next = real<int (*)(const char*, mode_t)>("creat");
  if (failsNow(Kind::open)) return -1;
  return next(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
  static auto next = real<FILE* (*)(const char*, const char*)>("fopen");
  if (writesMode(mode) && failsNow(Kind::open)) return nullptr;
  return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static auto next = real<FILE* (*)(const char*, const char*)>("fopen64");
  if (writesMode(mode) && failsNow(Kind::open)) return nullptr;
  return next(path, mode);
}

}  // extern "C"
