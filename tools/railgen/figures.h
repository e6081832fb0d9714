// Counts that describe a generated file, and the check that it stays within the
// converter's limits.
#pragma once

#include <cstdint>
#include <string>

#include "tools/railgen/network.h"

namespace railgen {

struct NetworkFigures {
  std::int64_t rows = 0;
  std::int64_t nodes = 0;
  std::int64_t stationNodes = 0;
  std::int64_t links = 0;
  std::int64_t points = 0;
  std::int64_t mostPointsOnALink = 0;
  std::int64_t linksWithMostPoints = 0;
  std::int64_t duplicateLinkKeys = 0;  // links whose key pair an earlier link already has
  std::int64_t lines = 0;
  std::int64_t idleLines = 0;  // lines with flag 0
  std::int64_t references = 0;
  std::int64_t mostReferencesOnALine = 0;
  std::int64_t unmatchedReferences = 0;
  std::int64_t ledgerStations = 0;
  std::int64_t unnamedStations = 0;  // distinct station codes of nodes that the ledger lacks
  std::int64_t ledgerRoutes = 0;
  std::int64_t branchRoutes = 0;
  std::int64_t unnamedRoutes = 0;  // distinct route codes of flagged lines that the ledger lacks
};

NetworkFigures measure(const Network& network);

// Empty when the converter can read the file within its limits; otherwise the limit
// that the file would pass.
std::string limitBreach(const NetworkFigures& figures);

std::string describe(const NetworkFigures& figures);

}  // namespace railgen
