// railconv's output files as one sink of the network walk: the route ledger, "station.pot"
// and one PCX5 track file per file route, written in the current folder of the run's file
// system. One output file is written at a time. The track files this run created stay open,
// as many as the file system allows, so that a line coming back to its route's file writes on
// without opening it again; the one used least recently is closed first, and a file closed
// so is opened again to append, checked as every append is. Each track file is checked again
// at every close (still the file created, by its name), whatever the reason for the close.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "network/network_walk.h"
#include "textio/record_writer.h"
#include "textio/text_file.h"

namespace railconv {

class OutputFiles final : public WalkSink {
 public:
  OutputFiles();
  ~OutputFiles() override;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // The route ledger file (unit 10), from the ledger as the load pass left it.
  void walkBegins(const RunContext& run, Datum datum) override;
  // station.pot (unit 20) and its datum line.
  void stationsBegin() override;
  void station(const StationNode& node) override;
  // Every row of station.pot is handed on before the console shows the counts; the file
  // closes at linesBegin.
  void stationsEnd(const StationCounts& counts) override;
  void linesBegin() override;
  // A new track file (unit 20) that must not exist yet, with its header.
  void trackFileCreated(const TrackFile& file) override;
  // Goes on in the file route's track file: the kept one, or the file opened again to append.
  void lineBegins(const LineHeader& line, const RouteChoice& routes) override;
  void segment(const RouteChoice& routes, int32_t number, std::span<const Point> points,
               bool matched) override;
  // Closes every track file.
  void linesEnd(const LineCounts& counts) override;
  void finishBeforeStop() override;

 private:
  // A track file's destination, open from its creation or its reopening until it is closed.
  struct KeptTrackFile {
    int32_t fileRoute = 0;
    std::string name;  // as built, before the host names it
    std::unique_ptr<ByteSink> sink;
    UnitId unit;
  };
  using KeptList = std::list<KeptTrackFile>;

  class TrackFileSink;

  // Hands on the rows of the track file being written; a refused write is failure 38.
  void closeOpenFile();
  // Makes `file` the file being written and the one used most recently.
  void writeTo(KeptList::iterator file);
  // Closes the track file used least recently when the set is full, before another opens.
  void makeRoomForOneMore();
  // Keeps an opened track file and makes it the file being written.
  void keep(int32_t fileRoute, std::string name, OpenSink opened);
  void closeLeastRecentlyUsed();
  // Failure 10 when the file is no longer the one created, 38 when the close fails.
  void closeKept(KeptTrackFile& file);
  void closeEveryTrackFile();

  const RunContext* run_ = nullptr;
  Datum datum_ = Datum::tokyo;
  std::optional<RecordWriter> stationFile_;
  // Declared before the writer, whose destruction may write its last rows into one of them.
  KeptList kept_;         // used most recently first
  size_t keptLimit_ = 1;  // as the file system allows, asked once
  std::map<int32_t, KeptList::iterator> keptByRoute_;
  // Each track file's name as the walk made it at its creation, for opening it again.
  std::map<int32_t, std::string> createdNames_;
  // One writer for every track file, so that its buffer, grown for the largest, serves them
  // all; its sink hands the rows to the file being written. Track files are regular files
  // (created new, or reopened only as the very file created), never devices.
  TrackFileSink* trackSink_ = nullptr;  // owned by trackWriter_
  std::optional<RecordWriter> trackWriter_;
  std::optional<int32_t> openFileRoute_;  // the route of the track file being written
};

}  // namespace railconv
