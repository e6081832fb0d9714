// A railway network of national extent, drawn from a seed. Scale 1.0 gives about 73,000
// links, 150,000 nodes, 35,000 stations and 7,000 routes; every count follows the scale.
#pragma once

#include <cstdint>

#include "tools/railgen/network.h"

namespace railgen {

struct NationalTargets {
  int links = 0;
  int nodes = 0;
  int stationNodes = 0;
  int ledgerStations = 0;
  int ledgerRoutes = 0;
  int orphanBranches = 0;       // branch routes whose base route is not in the ledger
  int unnamedStations = 0;      // station codes on nodes that the ledger lacks
  int twinStationNodes = 0;     // station nodes that repeat the code of the one before
  int formerStationNames = 0;   // ledger entries that repeat a code with an older name
  int longStationNames = 0;     // names that fill the whole name field
  int unnamedRoutes = 0;        // route codes on lines that the ledger lacks
  int trunkLines = 0;           // lines of 1,000 references or more
  int widestLinks = 0;          // links of the full 500 points
  int repeatedLinkKeys = 0;     // links whose key pair the link before already has
  int unmatchedReferences = 0;  // references that match no link
  int idleLines = 0;            // lines with flag 0
};

inline constexpr double kLargestScale = 1.0;

NationalTargets targetsForScale(double scale);

// `denseLines`: the share of lines (0 to 1) whose every link has the full 500 points.
// `noiseSpacing`: above 0, every link is drawn as hand-digitised data is, a point about every
// that many metres (up to 500 a link), each a few metres either side of the line.
Network generateNational(std::uint64_t seed, double scale, double denseLines = 0,
                         double noiseSpacing = 0);

}  // namespace railgen
