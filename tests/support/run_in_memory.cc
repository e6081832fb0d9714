#include "support/run_in_memory.h"

#include "app/run_sequence.h"
#include "textio/run_failure.h"

namespace railconv {

void runInMemory(MemoryRun& run, const std::string& typedName) {
  RecordWriter console(std::make_unique<StringSink>(run.console),
                       UnitId{kConsoleOutputUnit, "stdout"}, FlushPolicy::eachRow);
  RecordReader input(std::make_unique<StringSource>(typedName + "\n"),
                     UnitId{kConsoleInputUnit, "stdin"});
  try {
    RunContext context(run.files, console);
    runConversion(context, input);
    run.exitStatus = 0;
  } catch (const RunFailure& failure) {
    run.exitStatus = failure.number();
    run.failureLine = failure.line();
  } catch (const CapacityStop&) {
    run.exitStatus = kCapacityStopStatus;
  }
}

}  // namespace railconv
