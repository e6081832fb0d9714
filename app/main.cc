// railconv: converts a railway data file into a route ledger, a station point file and one
// track file per route, in the current directory.
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/run_sequence.h"
#include "textio/posix_file_system.h"
#include "textio/run_failure.h"

namespace {

void writeFailureLine(const railconv::RunFailure& failure) {
  std::string line = failure.line() + "\r\n";
  railconv::FdSink errors(STDERR_FILENO, false);
  errors.write(line);
}

}  // namespace

int main() {
  // A console that has gone away must not end the run: console write errors are ignored.
  ::signal(SIGPIPE, SIG_IGN);
  using namespace railconv;
  PosixFileSystem files;
  RecordWriter console(std::make_unique<ConsoleSink>(STDOUT_FILENO),
                       UnitId{kConsoleOutputUnit, "stdout"}, FlushPolicy::eachRow);
  RecordReader consoleInput(std::make_unique<FdSource>(STDIN_FILENO, false),
                            UnitId{kConsoleInputUnit, "stdin"});
  try {
    RunContext run(files, console);
    runConversion(run, consoleInput);
  } catch (const RunFailure& failure) {
    writeFailureLine(failure);
    return failure.number();
  } catch (const CapacityStop&) {
    return kCapacityStopStatus;
  }
  return 0;
}
