#include "gis/guarded_files.h"

#include <cpl_vsi_virtual.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace railconv {
namespace {

std::string refusal(const std::string& verb, const std::string& path, int error) {
  return "cannot " + verb + " " + path + ": " +
         (error != 0 ? std::strerror(error) : "the file system refused it");
}

// A file of the real file system; every refused call is noted before it is reported to GDAL.
class GuardedHandle final : public VSIVirtualHandle {
 public:
  GuardedHandle(VSIVirtualHandle* inner, std::string path, std::shared_ptr<WriteRecord> record)
      : inner_(inner), path_(std::move(path)), record_(std::move(record)) {}
  ~GuardedHandle() override {
    if (inner_) Close();
  }

  int Seek(vsi_l_offset offset, int whence) override { return inner_->Seek(offset, whence); }
  vsi_l_offset Tell() override { return inner_->Tell(); }
  size_t Read(void* buffer, size_t size, size_t count) override {
    if (stopped()) return 0;
    return inner_->Read(buffer, size, count);
  }
  size_t Write(const void* buffer, size_t size, size_t count) override {
    if (stopped()) return 0;
    errno = 0;
    size_t written = inner_->Write(buffer, size, count);
    if (written < count) record_->note(refusal("write", path_, errno));
    return written;
  }
  int Eof() override { return inner_->Eof(); }
  int Flush() override {
    if (stopped()) return -1;
    errno = 0;
    int result = inner_->Flush();
    if (result != 0) record_->note(refusal("write", path_, errno));
    return result;
  }
  int Truncate(vsi_l_offset size) override {
    errno = 0;
    int result = inner_->Truncate(size);
    if (result != 0) record_->note(refusal("write", path_, errno));
    return result;
  }
  int Close() override {
    if (!inner_) return 0;
    errno = 0;
    int result = inner_->Close();
    int error = errno;
    delete inner_;
    inner_ = nullptr;
    if (result != 0) record_->note(refusal("close", path_, error));
    return result;
  }
  void* GetNativeFileDescriptor() override { return inner_->GetNativeFileDescriptor(); }

 private:
  // Cancellation, apart from the refusals: the stop is noted as the first failure.
  bool stopped() {
    if (!record_->stopRequested()) return false;
    record_->note("interrupted");
    return true;
  }

  VSIVirtualHandle* inner_;
  std::string path_;
  std::shared_ptr<WriteRecord> record_;
};

// The real file system under a prefix: "PREFIX/home/x" is "/home/x".
class GuardedFileSystem final : public VSIFilesystemHandler {
 public:
  GuardedFileSystem(std::string prefix, std::shared_ptr<WriteRecord> record)
      : prefix_(std::move(prefix)), record_(std::move(record)) {}

  VSIVirtualHandle* Open(const char* name, const char* access, bool setError,
                         CSLConstList options) override {
    std::string path = real(name);
    VSIVirtualHandle* inner = disk(path)->Open(path.c_str(), access, setError, options);
    if (inner == nullptr) return nullptr;
    return new GuardedHandle(inner, path, record_);
  }
  int Stat(const char* name, VSIStatBufL* info, int flags) override {
    std::string path = real(name);
    return disk(path)->Stat(path.c_str(), info, flags);
  }
  int Unlink(const char* name) override {
    std::string path = real(name);
    return disk(path)->Unlink(path.c_str());
  }
  int Mkdir(const char* name, long mode) override {
    std::string path = real(name);
    return disk(path)->Mkdir(path.c_str(), mode);
  }
  int Rmdir(const char* name) override {
    std::string path = real(name);
    return disk(path)->Rmdir(path.c_str());
  }
  char** ReadDirEx(const char* name, int maxFiles) override {
    std::string path = real(name);
    return disk(path)->ReadDirEx(path.c_str(), maxFiles);
  }
  int Rename(const char* from, const char* to) override {
    std::string source = real(from);
    std::string target = real(to);
    int result = disk(source)->Rename(source.c_str(), target.c_str());
    if (result != 0) record_->note(refusal("rename", source, errno));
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
