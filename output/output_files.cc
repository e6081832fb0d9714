#include "output/output_files.h"

#include <utility>

#include "network/track_file_name.h"
#include "output/route_ledger_file.h"
#include "output/station_file.h"
#include "output/track_file.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

// The writer's view of a kept track file: its rows go to the file, and closing the writer
// leaves the file open for the lines that come back to it.
class KeptFileSink final : public ByteSink {
 public:
  explicit KeptFileSink(ByteSink& file) : file_(file) {}
  bool write(std::string_view bytes) override { return file_.write(bytes); }
  bool close() override { return true; }
  bool isDevice() const override { return file_.isDevice(); }

 private:
  ByteSink& file_;
};

}  // namespace

void OutputFiles::walkBegins(const RunContext& run, Datum datum) {
  run_ = &run;
  datum_ = datum;
  writeRouteLedgerFile(run);
}

void OutputFiles::stationsBegin() {
  openFile_.emplace(
      openTextForWriting(run_->files, kPointFileUnit, kStationFileName, OpenMode::truncate));
  writeDatumLine(*openFile_, datum_);
}

void OutputFiles::station(const StationNode& node) {
  writeStationLine(*openFile_, node.label, node.node);
}

void OutputFiles::stationsEnd(const StationCounts&) {
  openFile_->flush();
}

void OutputFiles::linesBegin() {
  closeOpenFile();
}

void OutputFiles::trackFileCreated(const TrackFile& file) {
  closeOpenFile();
  makeRoomForOneMore();
  std::string name(file.name);
  OpenSink opened =
      openSinkForWriting(run_->files, kPointFileUnit, name, OpenMode::createExclusive);
  keep(file.routes.fileRoute, std::move(name), std::move(opened));
  writeTrackHeader(*openFile_, datum_);
}

void OutputFiles::lineBegins(const LineHeader&, const RouteChoice& routes) {
  if (openFile_ && openFileRoute_ == routes.fileRoute) return;
  closeOpenFile();
  auto kept = keptByRoute_.find(routes.fileRoute);
  if (kept != keptByRoute_.end()) {
    kept->second->writtenAgain = true;
    writeTo(kept->second);
    return;
  }
  makeRoomForOneMore();
  std::string name = trackFileName(run_->routes.entry(routes.fileRoute));
  OpenSink opened = openSinkForWriting(run_->files, kPointFileUnit, name, OpenMode::append);
  keep(routes.fileRoute, std::move(name), std::move(opened));
}

void OutputFiles::segment(const RouteChoice& routes, int32_t number, std::span<const Point> points,
                          bool) {
  writeSegment(*openFile_, run_->routes.entry(routes.lineRoute).name, number, points);
}

void OutputFiles::linesEnd(const LineCounts&) {
  closeEveryTrackFile();
}

void OutputFiles::finishBeforeStop() {
  closeEveryTrackFile();
}

void OutputFiles::closeOpenFile() {
  if (!openFile_) return;
  closeText(*openFile_);
  openFile_.reset();
  openFileRoute_.reset();
}

void OutputFiles::writeTo(KeptList::iterator file) {
  kept_.splice(kept_.begin(), kept_, file);
  openFile_.emplace(std::make_unique<KeptFileSink>(*file->sink), file->unit);
  openFileRoute_ = file->fileRoute;
}

void OutputFiles::makeRoomForOneMore() {
  if (kept_.size() >= run_->files.createdFilesKeptOpen()) closeLeastRecentlyUsed();
}

void OutputFiles::keep(int32_t fileRoute, std::string name, OpenSink opened) {
  kept_.push_front(
      KeptTrackFile{fileRoute, std::move(name), std::move(opened.sink), std::move(opened.unit)});
  keptByRoute_[fileRoute] = kept_.begin();
  writeTo(kept_.begin());
}

void OutputFiles::closeKept(KeptTrackFile& file) {
  if (file.writtenAgain) run_->files.checkCreatedFileInPlace(file.unit, file.name);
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
