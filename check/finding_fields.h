// The facts of a finding as the JSON names them ("station", "route", "keys", ...), built the
// same way for every check, and the texts of its values as the finding's text shows them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "check/data_check.h"
#include "input/link_table.h"

namespace railconv {

// "lon, lat" to six decimals.
std::string positionText(LonLat position);
std::string codeText(int64_t code);

std::vector<FindingField> with(std::vector<FindingField> fields, FindingField more);
std::vector<std::string> with(std::vector<std::string> values,
                              std::initializer_list<std::string> more);
std::vector<FindingField> withRoute(std::vector<FindingField> fields, int64_t code);

std::vector<FindingField> stationFields(int64_t code, std::string_view label, LonLat at);
std::vector<FindingField> capacityFields(std::string_view capacity, int64_t count, int64_t limit);
std::vector<FindingField> linkFields(int32_t link, const LinkTable::Link& record);
// A track file name and the earlier one it clashes with.
std::vector<FindingField> trackFileFields(const std::string& name, int64_t routeCode,
                                          const std::string& otherName, int64_t otherRoute);

}  // namespace railconv
