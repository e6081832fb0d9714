#include "output/output_files.h"

#include "network/track_file_name.h"
#include "output/route_ledger_file.h"
#include "output/station_file.h"
#include "output/track_file.h"
#include "textio/text_file.h"

namespace railconv {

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
  openFile_.emplace(
      openTextForWriting(run_->files, kPointFileUnit, file.name, OpenMode::createExclusive));
  openFileRoute_ = file.routes.fileRoute;
  writeTrackHeader(*openFile_, datum_);
}

void OutputFiles::lineBegins(const LineHeader&, const RouteChoice& routes) {
  if (openFile_ && openFileRoute_ == routes.fileRoute) return;
  closeOpenFile();
  std::string name = trackFileName(run_->routes.entry(routes.fileRoute));
  openFile_.emplace(openTextForWriting(run_->files, kPointFileUnit, name, OpenMode::append));
  openFileRoute_ = routes.fileRoute;
}

void OutputFiles::segment(const RouteChoice& routes, int32_t number, std::span<const Point> points,
                          bool) {
  writeSegment(*openFile_, run_->routes.entry(routes.lineRoute).name, number, points);
}

void OutputFiles::linesEnd(const LineCounts&) {
  closeOpenFile();
}

void OutputFiles::finishBeforeStop() {
  closeOpenFile();
}

void OutputFiles::closeOpenFile() {
  if (!openFile_) return;
  openFile_->close();
  openFile_.reset();
  openFileRoute_.reset();
}

}  // namespace railconv
