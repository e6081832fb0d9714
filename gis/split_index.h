// The index of a split export: index.csv beside the parts, written by GDAL's CSV driver, a row
// a file: its name, what it holds, its features by layer, its track points, its bytes and a note
// where a route alone exceeds a limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/export_summary.h"

namespace railconv {

struct IndexRow {
  std::string file;   // the part's file (or folder) name in OUTPUT
  std::string holds;  // "operator 21"
  int64_t stations = 0;
  int64_t routes = 0;
  int64_t lines = 0;
  int64_t links = 0;
  int64_t trackPoints = 0;
  int64_t bytes =
      0;  // of the part as written: its file with those that share its name, or its folder
  std::string note;
};

// Writes `rows` to `folder`/index.csv. Throws ExportFailure when GDAL or the file system
// refuses it.
void writeSplitIndex(const std::filesystem::path& folder, const std::vector<IndexRow>& rows);

// The file and folder names that `folder`/index.csv lists, when `folder` holds the index of a
// split export (its first row the index's own columns, or those of an index from before the
// bytes column); nothing otherwise.
std::optional<std::set<std::string>> splitIndexParts(const std::filesystem::path& folder);

}  // namespace railconv
