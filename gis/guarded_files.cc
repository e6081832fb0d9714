#include "gis/guarded_files.h"

#include <cpl_vsi_virtual.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "messages/messages.h"

namespace railconv {
namespace {

// What the file system refused, each a whole sentence of the catalog.
enum class Refused { read, write, close, create, open, remove, rename };

const char* refusalText(Refused what) {
  switch (what) {
    case Refused::read:
      return trLater("cannot read %1$s: %2$s");
    case Refused::write:
      return trLater("cannot write %1$s: %2$s");
    case Refused::close:
      return trLater("cannot close %1$s: %2$s");
    case Refused::create:
      return trLater("cannot create %1$s: %2$s");
    case Refused::open:
      return trLater("cannot open %1$s: %2$s");
    case Refused::remove:
      return trLater("cannot remove %1$s: %2$s");
    case Refused::rename:
      return trLater("cannot rename %1$s: %2$s");
  }
  return "%1$s: %2$s";
}

std::string refusal(Refused what, const std::string& path, int error) {
  return formatText(tr(refusalText(what)),
                    {path, error != 0 ? std::strerror(error) : tr("the file system refused it")});
}

// Bytes a handle holds before they go to the disk in one call: what stdio would hold, and more.
constexpr size_t kHeldBytes = 64 * 1024;

// A file of the real file system open for writing, written through its descriptor with a
// buffer of its own: every system call's result is looked at, and the first refusal is noted
// before it is reported to GDAL. After a refusal the handle takes nothing more.
class DiskHandle final : public VSIVirtualHandle {
 public:
  DiskHandle(int fd, bool appends, std::string path, std::shared_ptr<WriteRecord> record)
      : fd_(fd), appends_(appends), path_(std::move(path)), record_(std::move(record)) {
    if (appends_) position_ = endOfFile().value_or(0);
  }
  ~DiskHandle() override { Close(); }

  int Seek(vsi_l_offset offset, int whence) override {
    vsi_l_offset base = 0;
    if (whence == SEEK_CUR) base = position_;
    if (whence == SEEK_END) {
      std::optional<vsi_l_offset> end = endOfFile();
      if (!end) return -1;
      base = *end;
    }
    position_ = base + offset;
    atEnd_ = false;
    return 0;
  }
  vsi_l_offset Tell() override { return position_; }

  size_t Read(void* buffer, size_t size, size_t count) override {
    if (stopped() || size == 0 || count == 0 || !writeHeld()) return 0;
    size_t wanted = size * count;
    size_t got = 0;
    while (got < wanted) {
      ssize_t read = ::pread(fd_, static_cast<char*>(buffer) + got, wanted - got,
                             static_cast<off_t>(position_ + got));
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) {
        refuse(Refused::read, errno);
        break;
      }
      if (read == 0) break;
      got += static_cast<size_t>(read);
    }
    position_ += got;
    if (got < wanted) atEnd_ = true;
    return got / size;
  }

  size_t Write(const void* buffer, size_t size, size_t count) override {
    if (stopped() || size == 0 || count == 0 || refused_) return 0;
    if (!held_.empty() && heldAt_ + held_.size() != position_ && !writeHeld()) return 0;
    if (held_.empty()) heldAt_ = position_;
    held_.append(static_cast<const char*>(buffer), size * count);
    position_ += size * count;
    if (held_.size() >= kHeldBytes && !writeHeld()) return 0;
    return count;
  }
  int Eof() override { return atEnd_ ? 1 : 0; }
  int Flush() override { return !stopped() && writeHeld() ? 0 : -1; }
  int Truncate(vsi_l_offset size) override {
    if (!writeHeld()) return -1;
    if (::ftruncate(fd_, static_cast<off_t>(size)) == 0) return 0;
    refuse(Refused::write, errno);
    return -1;
  }
  int Close() override {
    if (fd_ < 0) return 0;
    bool written = !stopped() && writeHeld();
    int result = ::close(fd_);
    int error = errno;
    fd_ = -1;
    if (result != 0) refuse(Refused::close, error);
    return written && result == 0 ? 0 : -1;
  }
  void* GetNativeFileDescriptor() override {
    writeHeld();
    return reinterpret_cast<void*>(static_cast<intptr_t>(fd_));
  }

 private:
  // Cancellation, apart from the refusals: the stop is noted as the first failure, and the
  // handle takes nothing more.
  bool stopped() {
    if (!record_->stopRequested()) return false;
    record_->note("interrupted");
    refused_ = true;
    return true;
  }

  // The held bytes go to the disk; false (the refusal noted) when any of them cannot.
  bool writeHeld() {
    if (refused_) return false;
    size_t done = 0;
    while (done < held_.size()) {
      ssize_t written = appends_ ? ::write(fd_, held_.data() + done, held_.size() - done)
                                 : ::pwrite(fd_, held_.data() + done, held_.size() - done,
                                            static_cast<off_t>(heldAt_ + done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        refuse(Refused::write, written < 0 ? errno : ENOSPC);
        break;
      }
      done += static_cast<size_t>(written);
    }
    held_.clear();
    return !refused_;
  }
  std::optional<vsi_l_offset> endOfFile() {
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
      refuse(Refused::read, errno);
      return std::nullopt;
    }
    vsi_l_offset end = static_cast<vsi_l_offset>(info.st_size);
    if (!held_.empty() && heldAt_ + held_.size() > end) end = heldAt_ + held_.size();
    return end;
  }
  void refuse(Refused what, int error) {
    refused_ = true;
    record_->note(refusal(what, path_, error));
  }

  int fd_;
  bool appends_;
  std::string path_;
  std::shared_ptr<WriteRecord> record_;
  vsi_l_offset position_ = 0;
  std::string held_;         // bytes written, not yet on the disk
  vsi_l_offset heldAt_ = 0;  // where they go
  bool atEnd_ = false;
  bool refused_ = false;
};

// The answer to a file that could not be created or opened for writing (its refusal noted):
// it takes nothing and has nothing to read, so that a driver that does not look at the open
// goes on to its end without harm.
class RefusedHandle final : public VSIVirtualHandle {
 public:
  int Seek(vsi_l_offset offset, int whence) override {
    position_ = whence == SEEK_CUR ? position_ + offset : offset;
    return 0;
  }
  vsi_l_offset Tell() override { return position_; }
  size_t Read(void*, size_t, size_t) override { return 0; }
  size_t Write(const void*, size_t, size_t) override { return 0; }
  int Eof() override { return 1; }
  int Flush() override { return -1; }
  int Truncate(vsi_l_offset) override { return -1; }
  int Close() override { return 0; }

 private:
  vsi_l_offset position_ = 0;
};

// The flags of open(2) for a VSI access mode that writes ("w", "a", "r+", with "b" or "+");
// nothing for one that only reads.
std::optional<int> writeFlags(const std::string& access) {
  bool both = access.find('+') != std::string::npos;
  int flags = O_CLOEXEC | (both ? O_RDWR : O_WRONLY);
  if (access.starts_with('w')) return flags | O_CREAT | O_TRUNC;
  if (access.starts_with('a')) return flags | O_CREAT | O_APPEND;
  if (both) return O_CLOEXEC | O_RDWR;
  return std::nullopt;
}

// The real file system under a prefix: "PREFIX/home/x" is "/home/x".
class GuardedFileSystem final : public VSIFilesystemHandler {
 public:
  GuardedFileSystem(std::string prefix, std::shared_ptr<WriteRecord> record)
      : prefix_(std::move(prefix)), record_(std::move(record)) {}

  VSIVirtualHandle* Open(const char* name, const char* access, bool setError,
                         CSLConstList options) override {
    std::string path = real(name);
    std::optional<int> flags = writeFlags(access);
    if (!flags) return disk(path)->Open(path.c_str(), access, setError, options);
    int fd = -1;
    do {
      fd = ::open(path.c_str(), *flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) return new DiskHandle(fd, (*flags & O_APPEND) != 0, path, record_);
    // A file to update that is not there is a driver's question, not a refusal.
    if ((*flags & O_CREAT) == 0 && errno == ENOENT) return nullptr;
    int error = errno;
    record_->note(refusal((*flags & O_CREAT) != 0 ? Refused::create : Refused::open, path, error));
    // A driver that opens a file again to update it looks at the answer (and a handle with
    // nothing to read would be a file it misreads); one that creates a file may not.
    if ((*flags & O_CREAT) == 0) {
      errno = error;
      return nullptr;
    }
    return new RefusedHandle;
  }
  int Stat(const char* name, VSIStatBufL* info, int flags) override {
    std::string path = real(name);
    return disk(path)->Stat(path.c_str(), info, flags);
  }
  int Unlink(const char* name) override {
    std::string path = real(name);
    int result = disk(path)->Unlink(path.c_str());
    if (result != 0 && errno != ENOENT) record_->note(refusal(Refused::remove, path, errno));
    return result;
  }
  int Mkdir(const char* name, long mode) override {
    std::string path = real(name);
    int result = disk(path)->Mkdir(path.c_str(), mode);
    if (result != 0 && errno != EEXIST) record_->note(refusal(Refused::create, path, errno));
    return result;
  }
  int Rmdir(const char* name) override {
    std::string path = real(name);
    int result = disk(path)->Rmdir(path.c_str());
    if (result != 0 && errno != ENOENT) record_->note(refusal(Refused::remove, path, errno));
    return result;
  }
  char** ReadDirEx(const char* name, int maxFiles) override {
    std::string path = real(name);
    return disk(path)->ReadDirEx(path.c_str(), maxFiles);
  }
  int Rename(const char* from, const char* to) override {
    std::string source = real(from);
    std::string target = real(to);
    int result = disk(source)->Rename(source.c_str(), target.c_str());
    if (result != 0) record_->note(refusal(Refused::rename, source, errno));
    return result;
  }
  int IsCaseSensitive(const char* name) override {
    std::string path = real(name);
    return disk(path)->IsCaseSensitive(path.c_str());
  }
  GIntBig GetDiskFreeSpace(const char* name) override {
    std::string path = real(name);
    return disk(path)->GetDiskFreeSpace(path.c_str());
  }
  int SupportsSparseFiles(const char* name) override {
    std::string path = real(name);
    return disk(path)->SupportsSparseFiles(path.c_str());
  }
  bool IsLocal(const char*) override { return true; }

 private:
  std::string real(const char* name) const {
    std::string path = name;
    if (path.starts_with(prefix_)) path.erase(0, prefix_.size());
    return path.empty() ? "/" : path;
  }
  static VSIFilesystemHandler* disk(const std::string& path) {
    return VSIFileManager::GetHandler(path.c_str());
  }

  std::string prefix_;
  std::shared_ptr<WriteRecord> record_;
};

}  // namespace

void WriteRecord::note(const std::string& failure) {
  std::lock_guard lock(mutex_);
  if (!first_) first_ = failure;
}

std::optional<std::string> WriteRecord::firstFailure() const {
  std::lock_guard lock(mutex_);
  return first_;
}

void WriteRecord::stopWhen(std::function<bool()> stop) {
  std::lock_guard lock(mutex_);
  stop_ = std::move(stop);
}

bool WriteRecord::stopRequested() const {
  std::lock_guard lock(mutex_);
  return stop_ && stop_();
}

WriteGuard::WriteGuard() : record_(std::make_shared<WriteRecord>()) {
  // The record's address tells this guard's prefix from every other living one.
  char name[64];
  std::snprintf(name, sizeof name, "/vsirailconv_%p", static_cast<void*>(record_.get()));
  prefix_ = name;
  VSIFileManager::InstallHandler(prefix_ + "/", new GuardedFileSystem(prefix_, record_));
}

std::string WriteGuard::guardedPath(const std::filesystem::path& path) const {
  return prefix_ + std::filesystem::absolute(path).string();
}

std::string WriteGuard::withoutPrefix(std::string text) const {
  for (size_t at = text.find(prefix_); at != std::string::npos; at = text.find(prefix_, at)) {
    text.erase(at, prefix_.size());
  }
  return text;
}

}  // namespace railconv
