// Everything one run works on: its file system, the typed name and the tables that the passes
// build and extend. Each pass takes the context; nothing is global. The console is not part of
// it: the passes write no console row, they tell their observers instead.
#pragma once

#include <string>

#include "input/ledgers.h"
#include "input/link_table.h"
#include "input/railway_records.h"
#include "textio/record_reader.h"
#include "textio/text_file.h"

namespace railconv {

// Unit numbers as failure lines show them.
inline constexpr int kRailwayDataUnit = 10;  // the railway data file, then the route ledger
inline constexpr int kPointFileUnit = 20;    // "station.pot", then each track file
inline constexpr int kConsoleInputUnit = 5;
inline constexpr int kConsoleOutputUnit = 6;

struct RunContext {
  explicit RunContext(FileSystem& fileSystem) : files(fileSystem) {}

  FileSystem& files;

  std::string inputFileName;  // the 80-byte typed field; trailing blanks are not part of it

  HeaderCounts header;  // as read, negative counts as 0; the ledgers count their own entries
  LinkTable links;
  StationLedger stations;
  RouteLedger routes;
};

}  // namespace railconv
