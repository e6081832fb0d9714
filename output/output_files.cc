#include "output/output_files.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "output/route_ledger_file.h"
#include "output/station_file.h"
#include "output/track_file.h"
#include "textio/run_failure.h"

namespace railconv {

// The track files' writer hands its rows to the file being written. A refused write is
// failure 38 on that file's unit, stopped here, since the writer knows no file's name; bytes
// that come after it (the writer's last rows as the run stops) go nowhere.
class OutputFiles::TrackFileSink final : public ByteSink {
 public:
  void writeTo(ByteSink* file, const UnitId* unit) {
    file_ = file;
    unit_ = unit;
  }
  bool write(std::string_view bytes) override {
    if (file_ == nullptr) return false;
    if (!file_->write(bytes)) {
      file_ = nullptr;
      // The writer's destruction, as the run stops at another failure, writes its last rows
      // and ignores a refusal: a second stop thrown there would abort the program.
      if (std::uncaught_exceptions() > 0) return false;
      failRun(kWriteError, unit_->number, unit_->path);
    }
    return true;
  }
  bool close() override { return true; }

 private:
  ByteSink* file_ = nullptr;
  const UnitId* unit_ = nullptr;
};

OutputFiles::OutputFiles() = default;
OutputFiles::~OutputFiles() = default;

void OutputFiles::walkBegins(const RunContext& run, Datum datum) {
  run_ = &run;
  datum_ = datum;
  writeRouteLedgerFile(run);
}

void OutputFiles::stationsBegin() {
  stationFile_.emplace(
      openTextForWriting(run_->files, kPointFileUnit, kStationFileName, OpenMode::truncate));
  writeDatumLine(*stationFile_, datum_);
}

void OutputFiles::station(const StationNode& node) {
  writeStationLine(*stationFile_, node.label, node.node);
}

void OutputFiles::stationsEnd(const StationCounts&) {
  stationFile_->flush();
}

void OutputFiles::linesBegin() {
  stationFile_->close();
  stationFile_.reset();
  auto sink = std::make_unique<TrackFileSink>();
  trackSink_ = sink.get();
  trackWriter_.emplace(std::move(sink), UnitId{});
  // One at least, the file being written: a file system that says none would leave nothing
  // to close when room must be made.
  keptLimit_ = std::max<size_t>(1, run_->files.createdFilesKeptOpen());
}

void OutputFiles::trackFileCreated(const TrackFile& file) {
  closeOpenFile();
  makeRoomForOneMore();
  std::string name(file.name);
  createdNames_[file.routes.fileRoute] = name;
  OpenSink opened =
      openSinkForWriting(run_->files, kPointFileUnit, name, OpenMode::createExclusive);
  keep(file.routes.fileRoute, std::move(name), std::move(opened));
  writeTrackHeader(*trackWriter_, datum_);
}

void OutputFiles::lineBegins(const LineHeader&, const RouteChoice& routes) {
  if (openFileRoute_ == routes.fileRoute) return;
  closeOpenFile();
  auto kept = keptByRoute_.find(routes.fileRoute);
  if (kept != keptByRoute_.end()) {
    writeTo(kept->second);
    return;
  }
  makeRoomForOneMore();
  std::string name = createdNames_.at(routes.fileRoute);
  OpenSink opened = openSinkForWriting(run_->files, kPointFileUnit, name, OpenMode::append);
  keep(routes.fileRoute, std::move(name), std::move(opened));
}

void OutputFiles::segment(const RouteChoice& routes, int32_t number, std::span<const Point> points,
                          bool) {
  writeSegment(*trackWriter_, run_->routes.entry(routes.lineRoute).name, number, points);
}

void OutputFiles::linesEnd(const LineCounts&) {
  closeEveryTrackFile();
}

void OutputFiles::finishBeforeStop() {
  if (stationFile_) {
    stationFile_->close();
    stationFile_.reset();
  }
  closeEveryTrackFile();
}

void OutputFiles::closeOpenFile() {
  if (!openFileRoute_) return;
  trackWriter_->flush();
  trackSink_->writeTo(nullptr, nullptr);
  openFileRoute_.reset();
}

void OutputFiles::writeTo(KeptList::iterator file) {
  kept_.splice(kept_.begin(), kept_, file);
  trackSink_->writeTo(file->sink.get(), &file->unit);
  openFileRoute_ = file->fileRoute;
}

void OutputFiles::makeRoomForOneMore() {
  if (kept_.size() >= keptLimit_) closeLeastRecentlyUsed();
}

void OutputFiles::keep(int32_t fileRoute, std::string name, OpenSink opened) {
  kept_.push_front(
      KeptTrackFile{fileRoute, std::move(name), std::move(opened.sink), std::move(opened.unit)});
  keptByRoute_[fileRoute] = kept_.begin();
  writeTo(kept_.begin());
}

void OutputFiles::closeKept(KeptTrackFile& file) {
  // Every close, whatever its reason: a file removed, moved or replaced after its last write
  // would otherwise leave a run that reports success without it.
  run_->files.checkCreatedFileInPlace(file.unit, file.name);
  std::unique_ptr<ByteSink> sink = std::move(file.sink);
  if (!sink->close()) failRun(kWriteError, file.unit.number, file.unit.path);
}

void OutputFiles::closeEveryTrackFile() {
  closeOpenFile();
  // Least recently used first, as the set closes them while the run goes on.
  while (!kept_.empty()) closeLeastRecentlyUsed();
}

void OutputFiles::closeLeastRecentlyUsed() {
  keptByRoute_.erase(kept_.back().fileRoute);
  KeptTrackFile closing = std::move(kept_.back());
  kept_.pop_back();
  closeKept(closing);
}

}  // namespace railconv
