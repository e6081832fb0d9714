// What in a railway data file will surprise the user of railconv's outputs, found by reading
// the file as railconv reads it: the load pass with the check as its observer, then the walk
// with the check as its only sink. It writes no file; every finding names the input rows and
// the codes that show where it comes from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check/check_kinds.h"
#include "features/feature_anchor.h"
#include "features/network_features.h"
#include "textio/text_file.h"

namespace railconv {

// One fact of a finding for a program to read, as the JSON gives it: a code or count, a pair
// of link keys, a position, or a text (Shift-JIS bytes, a name or a track file's name).
struct FindingField {
  using Value = std::variant<int64_t, std::array<int64_t, 2>, LonLat, std::string>;
  std::string_view key;  // "station", "route", "keys", "position", ... as the JSON names it
  Value value;
};

struct Finding {
  CheckKind kind = CheckKind::stop;
  std::vector<int64_t> rows;  // input rows, from 1, the first the one that shows it best
  std::string text;           // what and which codes; Shift-JIS bytes where it quotes names
  FeatureAnchor anchor;
  bool shiftJis = true;  // false for a failure line, which shows the path as the host names it
  std::vector<FindingField> fields;  // the codes, keys, positions and names the text shows
  // The text as a message and its values (Shift-JIS bytes where they are names), for the text
  // report in the user's language; no values: the text as it stands.
  const char* message = "%s";
  std::vector<std::string> values;
};

struct CheckResult {
  std::string railwayDataFile;  // the path as failure lines show it
  std::vector<Finding> findings;
  // The exit status of a fault that stopped the reading: railconv's failure number, or 1 for a
  // capacity limit; nothing when the whole file was read.
  std::optional<int> stopStatus;

  std::vector<const Finding*> of(CheckKind kind) const;
};

// Reads `railwayDataFile` on `files` as railconv would, its positions on `datum` (the runner's,
// from datumOfRailwayDataFile). A fault that stops railconv ends the reading there and is the
// last finding (railconv's failure line or capacity row, with the row that met it); what was
// found before it stays.
CheckResult checkRailwayData(FileSystem& files, const std::string& railwayDataFile, Datum datum);

// The distance beyond which a station node counts as far from every line.
inline constexpr double kFarFromLinesKilometres = 1.0;

}  // namespace railconv
