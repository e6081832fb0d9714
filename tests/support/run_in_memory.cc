/*
 * Runs a conversion with console and typed input held in strings, then copies its result into the
 * caller's MemoryRun.
 */
#include "tests/support/run_in_memory.h"

#include "app/railconv/run_sequence.h"
#include "textio/run_failure.h"

namespace railconv {

void runInMemory(MemoryRun& run, const std::string& typedName) {
  RecordWriter console(std::make_unique<StringSink>(run.console),
                       UnitId{kConsoleOutputUnit, "stdout"}, FlushPolicy::eachRow);
  RecordReader input(std::make_unique<StringSource>(typedName + "\n"),
                     UnitId{kConsoleInputUnit, "stdin"});
  RunContext context(run.files);
  RunOutcome outcome = runConversion(context, console, input);
  run.exitStatus = outcome.exitStatus;
  // Without a failure nothing is assigned, so a reused MemoryRun keeps its earlier line.
  if (outcome.failure) run.failureLine = outcome.failure->line();
}

}  // namespace railconv
