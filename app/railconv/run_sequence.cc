#include "app/railconv/run_sequence.h"

#include <array>
#include <new>
#include <string>

#include "app/railconv/console_report.h"
#include "app/railconv/typed_name.h"
#include "input/load_pass.h"
#include "network/network_walk.h"
#include "output/output_files.h"
#include "textio/fields.h"

namespace railconv {
namespace {

// 鉄道データファイル名 >> (the operator types on the same line)
constexpr std::string_view kPrompt =
    "\x93\x53\x93\xB9\x83\x66\x81\x5B\x83\x5E\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC"
    " >> ";

// Memory running out is failure 41 on the railway data file, or on the console input while
// the name is not read yet (there is no file to name then). The tables go first, so that the
// failure line can still be made.
[[noreturn]] void failForWantOfMemory(RunContext& run, bool nameRead) {
  run.links = LinkTable();
  run.stations = StationLedger();
  run.routes = RouteLedger();
  if (!nameRead) failRun(kOutOfMemory, kConsoleInputUnit, "stdin");
  failRun(kOutOfMemory, kRailwayDataUnit,
          run.files.pathForMessages(trimTrailingBlanks(run.inputFileName)));
}

std::string readTypedName(RecordReader& consoleInput) {
  std::array<char, kTypedNameLength> name{};
  readCharField(consoleInput.readRow(), 0, kTypedNameLength, name);
  return std::string(name.data(), name.size());
}

}  // namespace

std::string_view consolePrompt() {
  return kPrompt;
}

RunOutcome runConversion(RunContext& run, RecordWriter& console, RecordReader& consoleInput,
                         PromptShown prompt) {
  ConsoleReport report(console);
  bool nameRead = false;
  RunOutcome outcome = runToOutcome([&] {
    try {
      if (prompt == PromptShown::onTheConsole) console.writeLiteral(kPrompt).keepRowOpen().finish();
      run.inputFileName = readTypedName(consoleInput);
      nameRead = true;
      runLoadPass(run, report);
      OutputFiles files;
      WalkSink* sinks[] = {&files, &report};
      walkNetwork(run, datumOfRailwayDataFile(run.inputFileName), sinks);
    } catch (const std::bad_alloc&) {
      failForWantOfMemory(run, nameRead);
    }
  });
  if (!outcome.capacityLimit) return outcome;
  // The row that names the limit is written like every other: a console that refuses it
  // makes the run a failure.
  RunOutcome shown = runToOutcome([&] { report.capacityStop(*outcome.capacityLimit); });
  return shown.failure ? shown : outcome;
}

}  // namespace railconv
