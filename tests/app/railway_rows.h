// Small railway data files built row by row in the one layout (tests/support/railway_layout.h)
// for the output writer tests, and helpers that take a finished run apart into rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "input/railway_records.h"
#include "tests/support/railway_layout.h"
#include "tests/support/run_in_memory.h"
#include "tests/support/test_text.h"

namespace railconv::testdata {

using test_text::intColumns;
using test_text::kPrompt;
using test_text::textColumns;

inline std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct Ref {
  int64_t keyA = 0;
  int64_t keyB = 0;
};

// The sections of a railway data file; the header counts follow from the rows added.
class RailwayData {
 public:
  // A node record; `isStationField` is the 2-column field as it stands (blank allowed).
  RailwayData& nodeWithFlagField(int32_t lon, int32_t lat, std::string_view isStationField,
                                 int64_t stationCode) {
    nodes_.push_back(
        railway_layout::nodeRow(lon, lat, textColumns(isStationField, 2), stationCode));
    return *this;
  }
  RailwayData& station(int32_t lon, int32_t lat, int64_t stationCode) {
    return nodeWithFlagField(lon, lat, intColumns(1, 2), stationCode);
  }
  RailwayData& plainNode(int32_t lon, int32_t lat) {
    return nodeWithFlagField(lon, lat, intColumns(0, 2), 0);
  }

  // A row of the node or line section exactly as given (a bad field, for example).
  RailwayData& rawNodeRow(std::string row) {
    nodes_.push_back(std::move(row));
    return *this;
  }
  RailwayData& rawLineRow(std::string row) {
    lines_.push_back(std::move(row));
    return *this;
  }

  RailwayData& link(int32_t keyA, int32_t keyB, const std::vector<Point>& points) {
    links_.push_back(
        railway_layout::linkHeaderRow(keyA, keyB, static_cast<int64_t>(points.size())));
    for (std::string& row : railway_layout::pointRows(points)) links_.push_back(std::move(row));
    if (points.empty()) links_.push_back("");
    return *this;
  }

  // A line record with its reference rows (one empty row when there is no reference).
  RailwayData& lineWithFlagField(std::string_view lineFlagField, int64_t routeCode,
                                 const std::vector<Ref>& refs) {
    lineHeaderRow(lineFlagField, routeCode, static_cast<int32_t>(refs.size()));
    for (std::string& row : railway_layout::referenceRows(refs, intColumns(0, 2))) {
      lines_.push_back(std::move(row));
    }
    if (refs.empty()) lines_.push_back("");
    return *this;
  }
  RailwayData& line(int32_t lineFlag, int64_t routeCode, const std::vector<Ref>& refs) {
    return lineWithFlagField(intColumns(lineFlag, 2), routeCode, refs);
  }
  // Only the line header row, with any refCount: the rows that would follow are not added.
  RailwayData& lineHeaderRow(std::string_view lineFlagField, int64_t routeCode, int32_t refCount) {
    lines_.push_back(
        railway_layout::lineHeaderRow(textColumns(lineFlagField, 2), routeCode, refCount));
    return *this;
  }

  // A station ledger record; the name is its 60-byte field (blank-padded here).
  RailwayData& ledgerStation(int64_t code, std::string_view name) {
    stations_.push_back(railway_layout::stationRow(code, name));
    return *this;
  }
  // A route ledger record; the name is its 58-byte field (blank-padded here).
  RailwayData& route(int64_t code, int32_t kind, std::string_view name) {
    routes_.push_back(railway_layout::routeRow(code, kind, name));
    return *this;
  }

  // A header routeCount other than the number of route rows (a short route section).
  RailwayData& routeCountInHeader(int32_t count) {
    routeCountInHeader_ = count;
    return *this;
  }

  std::string text() const {
    int32_t routeCount = routeCountInHeader_ >= 0 ? routeCountInHeader_ : size(routes_);
    std::string out = "TEST-DATA\r\n";
    out += railway_layout::countsRow(size(nodes_), size(links_), size(lines_), size(stations_),
                                     routeCount) +
           "\r\n";
    for (const auto* section : {&nodes_, &links_, &lines_, &stations_, &routes_}) {
      for (const std::string& row : *section) out += row + "\r\n";
    }
    return out;
  }

 private:
  static int32_t size(const std::vector<std::string>& rows) {
    return static_cast<int32_t>(rows.size());
  }

  std::vector<std::string> nodes_, links_, lines_, stations_, routes_;
  int32_t routeCountInHeader_ = -1;
};

// Runs the whole conversion on `data`, typed as `typedName`.
inline void runOn(MemoryRun& run, const RailwayData& data,
                  const std::string& typedName = "rail.txt") {
  run.files.files[typedName] = data.text();
  runInMemory(run, typedName);
}

// The rows of a file or of the console; every row must end with CR LF.
inline std::vector<std::string> rowsOf(std::string_view bytes) {
  std::vector<std::string> rows;
  while (!bytes.empty()) {
    size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "last row without CR LF: " << bytes;
      rows.emplace_back(bytes);
      break;
    }
    rows.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return rows;
}

// The console rows after the prompt.
inline std::vector<std::string> consoleRows(const MemoryRun& run) {
  std::string_view console = run.console;
  EXPECT_TRUE(console.starts_with(kPrompt)) << console;
  if (console.starts_with(kPrompt)) console.remove_prefix(kPrompt.size());
  return rowsOf(console);
}

// The rows of an output file of the run; a missing file fails the test.
inline std::vector<std::string> fileRows(const MemoryRun& run, const std::string& name) {
  auto found = run.files.files.find(name);
  if (found == run.files.files.end()) {
    ADD_FAILURE() << "no file " << name;
    return {};
  }
  return rowsOf(found->second);
}

}  // namespace railconv::testdata
