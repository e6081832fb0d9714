#include "gdal_driver/railway_data_start.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "gdal_driver/text_lines.h"

namespace railconv {
namespace {

constexpr size_t kCountsWanted = 7;   // as railconv writes them; it ignores any after
constexpr size_t kNodeRowsCount = 1;  // the second of the counts
// A node's latitude: columns 24-31, counted from 1.
constexpr size_t kNodeLatColumn = 23;
constexpr size_t kCoordinateWidth = 8;

bool isCountByte(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '+' || c == '-' || c == '.' ||
         c == '*' || c == '/' || c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The counts row's values as far as they are plain integers, up to a slash.
std::optional<std::vector<int64_t>> countsOf(std::string_view row) {
  std::vector<int64_t> counts;
  for (char c : row) {
    if (!isCountByte(c)) return std::nullopt;
  }
  row = row.substr(0, row.find('/'));
  size_t at = 0;
  while ((at = row.find_first_not_of(" ,", at)) != std::string_view::npos) {
    size_t end = row.find_first_of(" ,", at);
    std::string_view token = row.substr(at, end == std::string_view::npos ? end : end - at);
    bool hasDigit = false;
    for (char c : token) hasDigit = hasDigit || isDigit(c);
    if (!hasDigit) return std::nullopt;
    int64_t value = -1;
    if (token.front() == '+') token.remove_prefix(1);
    std::from_chars(token.data(), token.data() + token.size(), value);
    counts.push_back(value);
    if (end == std::string_view::npos) break;
    at = end;
  }
  return counts;
}

}  // namespace

bool looksLikeRailwayData(std::string_view start) {
  if (start.find('\0') != std::string_view::npos) start = start.substr(0, start.find('\0'));
  std::vector<TextLine> rows = textLinesOf(start);
  // The counts row must be whole: a row end after it, or the end of a file shorter than this.
  if (rows.size() < 2) return false;
  std::optional<std::vector<int64_t>> counts = countsOf(rows[1].text);
  if (!counts || counts->size() != kCountsWanted) return false;
  for (int64_t count : *counts) {
    if (count < 0) return false;
  }
  if ((*counts)[kNodeRowsCount] == 0 || rows.size() < 3) return true;
  // A node row reaches past its latitude; what the columns hold is for the load pass to judge.
  return rows[2].text.size() >= kNodeLatColumn + kCoordinateWidth;
}

}  // namespace railconv
