// railconv: converts a railway data file into a route ledger, a station point file and one
// track file per route, in the current directory.
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/readable_console.h"
#include "app/run_sequence.h"
#include "textio/posix_file_system.h"
#include "textio/run_failure.h"

namespace {

void writeFailureLine(const railconv::RunFailure& failure) {
  std::string line = failure.line() + "\r\n";
  railconv::FdSink errors(STDERR_FILENO, false);
  errors.write(line);
}

// The --help, --version and usage error texts; like console rows, they may go unread.
int replyToCommandLine(const railconv::CommandLineReply& reply) {
  railconv::ConsoleSink out(STDOUT_FILENO);
  railconv::ConsoleSink errors(STDERR_FILENO);
  if (!reply.standardOutput.empty()) out.write(reply.standardOutput);
  if (!reply.standardError.empty()) errors.write(reply.standardError);
  return reply.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  // A console that has gone away must not end the run: console write errors are ignored.
  ::signal(SIGPIPE, SIG_IGN);
  using namespace railconv;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLineReply reply = interpretCommandLine(arguments);
  if (reply.action != CommandAction::convert) return replyToCommandLine(reply);

  PosixFileSystem files;
  RecordWriter console(makeConsoleSink(STDOUT_FILENO, environmentCodeset()),
                       UnitId{kConsoleOutputUnit, "stdout"}, FlushPolicy::eachRow);
  RecordReader consoleInput(std::make_unique<FdSource>(STDIN_FILENO, false),
                            UnitId{kConsoleInputUnit, "stdin"});
  RunContext run(files);
  const RunOutcome outcome = runConversion(run, console, consoleInput);
  if (outcome.failure) writeFailureLine(*outcome.failure);
  return outcome.exitStatus;
}
