// railconv: converts a railway data file into a route ledger, a station point file and one
// track file per route, in the current directory.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/host.h"
#include "app/run_sequence.h"
#include "textio/run_failure.h"

namespace {

// The --help and --version texts are what was asked for: where the host can tell, one that
// cannot be written is an error (status 1). A usage error text may go unread.
int replyToCommandLine(railconv::Host& host, const railconv::CommandLineReply& reply) {
  if (!reply.standardError.empty()) host.errorOutput->write(reply.standardError);
  railconv::ByteSink& out = host.textOutput ? *host.textOutput : *host.consoleOutput;
  if (!reply.standardOutput.empty() && !out.write(reply.standardOutput)) {
    host.errorOutput->write(std::string("railconv: cannot write to standard output: ") +
                            std::strerror(errno) + "\n");
    return 1;
  }
  return reply.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace railconv;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLineReply reply = interpretCommandLine(arguments);
  const bool converts = reply.action == CommandAction::convert;
  Host host = openHost({converts, reply.fileNames});
  if (!converts) return replyToCommandLine(host, reply);

  RecordWriter console(std::move(host.consoleOutput), UnitId{kConsoleOutputUnit, "stdout"},
                       FlushPolicy::eachRow);
  RecordReader consoleInput(std::move(host.consoleInput), UnitId{kConsoleInputUnit, "stdin"});
  RunContext run(*host.files);
  const RunOutcome outcome = runConversion(run, console, consoleInput);
  if (outcome.failure) host.errorOutput->write(outcome.failure->line() + "\r\n");
  return outcome.exitStatus;
}
