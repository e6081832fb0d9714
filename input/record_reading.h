// Reading a record's row by its layout (input/record_layout.h): every field in column order,
// as its kind says, and the fields a reader keeps into the members it names. Everything is
// decided at compile time, so a reader gets the same calls, field for field, as if written
// out by hand.
//
//   readRecord<kNodeRecord, Into<NodeField::longitude, &NodeRecord::nodeLon>>(row, node);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "input/record_layout.h"

namespace railconv {

// A field of the layout kept in a member of the record read: an int32_t member for a 32-bit
// integer, an int64_t for a 64-bit one, an array of bytes for a text.
template <auto kField, auto kMember>
struct Into {
  static constexpr auto field = kField;
  static constexpr auto member = kMember;
};

namespace record_reading_detail {

// The place of the Into that keeps `id` among `Kept`, or the count of them when none does.
template <auto id, class... Kept>
constexpr size_t keeperOf() {
  constexpr bool keeps[] = {(Kept::field == id)..., false};
  size_t at = 0;
  while (at < sizeof...(Kept) && !keeps[at]) ++at;
  return at;
}

template <class Member, record_layout::FieldKind kind>
constexpr bool memberFits() {
  using record_layout::FieldKind;
  if constexpr (kind == FieldKind::int32) return std::is_same_v<Member, int32_t>;
  if constexpr (kind == FieldKind::int64) return std::is_same_v<Member, int64_t>;
  if constexpr (kind == FieldKind::text) {
    return requires(Member & member) {
      std::span<char>(member);
    };
  }
  return false;
}

// Field i of the layout: read by its kind, into its keeper's member when it has one; a text
// that no one keeps is passed over.
// Inline into the reader, as the field reads of a reader written out by hand would be.
template <const auto& kLayout, size_t i, class... Kept, class Row, class Record>
[[gnu::always_inline]] inline void readField(Row& row, Record& record) {
  using record_layout::FieldKind;
  constexpr auto field = kLayout.fields[i];
  constexpr size_t keeper = keeperOf<field.id, Kept...>();
  constexpr size_t width = static_cast<size_t>(field.width);
  if constexpr (keeper == sizeof...(Kept)) {
    if constexpr (field.kind == FieldKind::int32) row.readInt32(width);
    if constexpr (field.kind == FieldKind::int64) row.readInt64(width);
    if constexpr (field.kind == FieldKind::text) row.skipChars(width);
  } else {
    constexpr auto member = std::tuple_element_t<keeper, std::tuple<Kept...>>::member;
    auto& target = record.*member;
    static_assert(memberFits<std::remove_cvref_t<decltype(target)>, field.kind>(),
                  "a kept field's member does not take its kind");
    if constexpr (field.kind == FieldKind::int32) target = row.readInt32(width);
    if constexpr (field.kind == FieldKind::int64) target = row.readInt64(width);
    if constexpr (field.kind == FieldKind::text) row.readChars(width, target);
  }
}

}  // namespace record_reading_detail

// Reads every field of `kLayout` from `row` (a reader of fields with readInt32, readInt64,
// readChars and skipChars by width), those named in `Kept` into `record`.
template <const auto& kLayout, class... Kept, class Row, class Record>
void readRecord(Row& row, Record& record) {
  static_assert(((static_cast<size_t>(Kept::field) < kLayout.fields.size()) && ...),
                "a kept field has no row in the layout");
  [&]<size_t... i>(std::index_sequence<i...>) {
    (record_reading_detail::readField<kLayout, i, Kept...>(row, record), ...);
  }
  (std::make_index_sequence<kLayout.fields.size()>{});
}

}  // namespace railconv
