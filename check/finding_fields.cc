/*
 * Builds the keyed facts a finding carries and formats positions and codes as text. The with()
 * overloads and withRoute() take a list by value, append and hand it back, so calls can be nested.
 * Keys are string literals because FindingField keeps only a view of its key.
 */
#include "check/finding_fields.h"

#include <array>
#include <cstdio>

namespace railconv {

std::string positionText(LonLat position) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f, %.6f", position.lon, position.lat);
  return text;
}

std::string codeText(int64_t code) {
  return std::to_string(code);
}

std::vector<FindingField> with(std::vector<FindingField> fields, FindingField more) {
  fields.push_back(std::move(more));
  return fields;
}

std::vector<std::string> with(std::vector<std::string> values,
                              std::initializer_list<std::string> more) {
  values.insert(values.end(), more);
  return values;
}

std::vector<FindingField> withRoute(std::vector<FindingField> fields, int64_t code) {
  return with(std::move(fields), {"route", code});
}

std::vector<FindingField> stationFields(int64_t code, std::string_view label, LonLat at) {
  // The explicit std::string is needed: the variant does not convert from a string_view, and the
  // copy outlives the caller's label.
  return {{"station", code}, {"name", std::string(label)}, {"position", at}};
}

std::vector<FindingField> capacityFields(std::string_view capacity, int64_t count, int64_t limit) {
  return {{"capacity", std::string(capacity)}, {"count", count}, {"limit", limit}};
}

std::vector<FindingField> linkFields(int32_t link, const LinkTable::Link& record) {
  // The array type is spelled out because a bare braced pair would not tell the variant which
  // alternative to hold.
  return {{"link", int64_t{link}}, {"keys", std::array<int64_t, 2>{record.keyA, record.keyB}}};
}

std::vector<FindingField> trackFileFields(const std::string& name, int64_t routeCode,
                                          const std::string& otherName, int64_t otherRoute) {
  return {{"track_file", name},
          {"route", routeCode},
          {"other_track_file", otherName},
          {"other_route", otherRoute}};
}

}  // namespace railconv
