/*
 * Asks for the data file's name and takes the run through its passes: load, route ledger,
 * stations, tracks. All of them work on the one RunContext, and the name and the datum are set in
 * it before the load pass starts.
 */
#include "app/run_sequence.h"

#include <array>

#include "input/load_pass.h"
#include "output/route_ledger_file.h"
#include "output/station_pass.h"
#include "output/track_pass.h"
#include "textio/fields.h"

namespace railconv {
namespace {

// 鉄道データファイル名 >> (the operator types on the same line)
constexpr std::string_view kPrompt =
    "\x93\x53\x93\xB9\x83\x66\x81\x5B\x83\x5E\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC"
    " >> ";
constexpr size_t kNameLength = 80;

std::string readTypedName(RecordReader& consoleInput) {
  std::array<char, kNameLength> name{};
  readCharField(consoleInput.readRow(), 0, kNameLength, name);
  return std::string(name.data(), name.size());
}

}  // namespace

bool nameMarksWgs84(std::string_view typedName) {
  // Matches anywhere in the name, but in this letter case only: A2K.DAT does, A2k.DAT does not.
  return typedName.find("2K") != std::string_view::npos;
}

void runConversion(RunContext& run, RecordReader& consoleInput) {
  run.console.writeLiteral(kPrompt).noAdvance().finish();
  run.inputFileName = readTypedName(consoleInput);
  run.datumIsWgs84 = nameMarksWgs84(run.inputFileName);
  runLoadPass(run);
  writeRouteLedgerFile(run);
  runStationPass(run);
  runTrackPass(run);
}

}  // namespace railconv
