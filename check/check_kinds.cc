/*
 * Maps severities to their written names and back over one table.
 */
#include "check/check_kinds.h"

#include <algorithm>
#include <cctype>

namespace railconv {
namespace {

constexpr std::array<std::pair<Severity, std::string_view>, 3> kSeverityNames = {{
    {Severity::info, "info"},
    {Severity::warning, "warning"},
    {Severity::error, "error"},
}};

}  // namespace

std::string_view severityName(Severity severity) {
  // The value is the index, so the table must keep the enumeration's order.
  return kSeverityNames[static_cast<size_t>(severity)].second;
}

std::optional<Severity> severityNamed(std::string_view name) {
  for (auto [severity, own] : kSeverityNames) {
    // Only the given name is lowered, so the table's names must be lower case.
    if (std::ranges::equal(name, own, [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        })) {
      return severity;
    }
  }
  return std::nullopt;
}

}  // namespace railconv
