// Everything one run works on: its file system, its console, the typed name and the tables
// that the passes build and extend. Each pass takes the context; nothing is global.
#pragma once

#include <optional>
#include <string>

#include "input/ledgers.h"
#include "input/link_table.h"
#include "input/railway_records.h"
#include "textio/record_reader.h"
#include "textio/record_writer.h"
#include "textio/text_file.h"

namespace railconv {

// Unit numbers as failure lines show them.
inline constexpr int kRailwayDataUnit = 10;  // the railway data file, then the route ledger
inline constexpr int kPointFileUnit = 20;    // "station.pot", then each track file
inline constexpr int kConsoleInputUnit = 5;
inline constexpr int kConsoleOutputUnit = 6;

struct RunContext {
  RunContext(FileSystem& fileSystem, RecordWriter& consoleOutput)
      : files(fileSystem), console(consoleOutput) {}

  FileSystem& files;
  RecordWriter& console;

  std::string inputFileName;  // the 80-byte typed field; trailing blanks are not part of it
  bool datumIsWgs84 = false;

  HeaderCounts header;  // stationCount and routeCount here are the ledgers' counts
  LinkTable links;
  StationLedger stations;
  RouteLedger routes;

  // The second reading of the railway data file, left open after the node section for the
  // track pass.
  std::optional<RecordReader> railwayData;
};

// Writes the capacity row (a blank, the text, the value in 12 columns) and stops the run.
[[noreturn]] void stopAtCapacity(RunContext& run, std::string_view text, int64_t value);

}  // namespace railconv
