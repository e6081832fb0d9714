// railconv: converts a railway data file into a route ledger, a station point file and one
// track file per route, in the current directory.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/host.h"
#include "app/run_sequence.h"
#include "textio/run_failure.h"

namespace {

// The --help, --version and usage error texts; like console rows, they may go unread.
int replyToCommandLine(railconv::Host& host, const railconv::CommandLineReply& reply) {
  if (!reply.standardOutput.empty()) host.consoleOutput->write(reply.standardOutput);
  if (!reply.standardError.empty()) host.errorOutput->write(reply.standardError);
  return reply.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace railconv;
  Host host = openHost();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLineReply reply = interpretCommandLine(arguments);
  if (reply.action != CommandAction::convert) return replyToCommandLine(host, reply);

  RecordWriter console(std::move(host.consoleOutput), UnitId{kConsoleOutputUnit, "stdout"},
                       FlushPolicy::eachRow);
  RecordReader consoleInput(std::move(host.consoleInput), UnitId{kConsoleInputUnit, "stdin"});
  RunContext run(*host.files);
  const RunOutcome outcome = runConversion(run, console, consoleInput);
  if (outcome.failure) host.errorOutput->write(outcome.failure->line() + "\r\n");
  return outcome.exitStatus;
}
