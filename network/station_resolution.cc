/*
 * Finds a station code's ledger entry or appends one, and cuts a name down to its label.
 */
#include "network/station_resolution.h"

#include "input/capacities.h"
#include "textio/record_writer.h"
#include "textio/run_failure.h"
#include "textio/shift_jis.h"

namespace railconv {
namespace {

constexpr size_t kLabelLimit = 56;

}  // namespace

StationEntry unnamedStation(int64_t code) {
  StationEntry station;
  station.code = code;
  writeRowInto(station.name, [code](RecordWriter& name) {
    name.writeZeroPaddedInt(code, 10, 10).writeLiteral(kUnnamedStationText);
  });
  return station;
}

std::string_view stationLabel(const Name60& name) {
  std::string_view label = textBeforeFirstBlank(name).substr(0, kLabelLimit);
  // The cut at 56 bytes can split a two-byte character; its first half is then dropped, leaving
  // 55.
  return label.substr(0, wholeCharacterPrefix(label, label.size()));
}

StationChoice StationResolver::resolve(int64_t code) {
  if (std::optional<int32_t> found = stations_.findFirst(code)) {
    // An index above loadedCount_ was appended here, so a repeated unnamed code still reports
    // false.
    return {*found, *found <= loadedCount_};
  }
  if (stations_.count() >= kStationLedgerCapacity.limit)
    stopAtCapacity(kStationLedgerCapacity, stations_.count() + 1);
  return {stations_.add(unnamedStation(code)), false};
}

}  // namespace railconv
