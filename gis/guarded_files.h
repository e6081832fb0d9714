// GDAL's drivers write through VSI files and often do not look at what a refused write, seek,
// flush or close returns: a full disk, or a single refused write that stdio forces out at a
// seek, would leave a cut file and report success. A writer that opens its files under
// guardedPath() writes the same files on disk, through handles of the guard's own (its own
// buffer over a file descriptor, so that every system call is seen), and the guard keeps the
// first refusal of any of them (create, write, flush, truncate, close, rename, remove),
// whatever the driver made of it. A file that cannot be created is answered with a handle
// that takes nothing, so that a driver that does not expect the refusal goes on safely to its
// end, and the refusal fails the export.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace railconv {

// What the files opened through one guard met.
class WriteRecord {
 public:
  void note(const std::string& failure);
  std::optional<std::string> firstFailure() const;

  // Cancellation: once `stop` says so (an interrupt), every read, write and flush through the
  // guard is refused, so that a driver's long close (a GeoPackage's commit, FlatGeobuf's
  // index) ends at once.
  void stopWhen(std::function<bool()> stop);
  bool stopRequested() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> first_;
  std::function<bool()> stop_;
};

class WriteGuard {
 public:
  // Installs a VSI file system of its own in GDAL's file manager (which keeps it for the
  // process; GDAL has no way to take one away), under a prefix no other guard has.
  WriteGuard();

  // `path` as GDAL opens it through this guard.
  std::string guardedPath(const std::filesystem::path& path) const;
  // `text` with every guarded path shown as the file's own path.
  std::string withoutPrefix(std::string text) const;
  // The first refusal, as "cannot write FILE: CAUSE"; nothing when every call succeeded.
  std::optional<std::string> failure() const { return record_->firstFailure(); }
  // Refuses what GDAL reads and writes through this guard once `stop` is true (see
  // WriteRecord::stopWhen); for the guard's life.
  void stopWhen(std::function<bool()> stop) { record_->stopWhen(std::move(stop)); }
  ~WriteGuard() { record_->stopWhen({}); }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

 private:
  std::shared_ptr<WriteRecord> record_;
  std::string prefix_;
};

}  // namespace railconv
