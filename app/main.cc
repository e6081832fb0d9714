// railconv: converts a railway data file into a route ledger, a station point file and one
// track file per route, in the current directory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/failure_hint.h"
#include "app/host.h"
#include "app/run_sequence.h"
#include "messages/messages.h"
#include "textio/run_failure.h"

namespace {

// The --help and --version texts are what was asked for: where the host can tell, one that
// cannot be written is an error (status 1). A usage error text may go unread.
int replyToCommandLine(railconv::Host& host, const railconv::CommandLineReply& reply) {
  if (!reply.standardError.empty()) host.errorOutput->write(reply.standardError);
  railconv::ByteSink& out = host.textOutput ? *host.textOutput : *host.consoleOutput;
  if (!reply.standardOutput.empty() && !out.write(reply.standardOutput)) {
    const std::string reason = std::strerror(errno);
    host.errorOutput->write(
        railconv::formatText(railconv::tr("railconv: cannot write to standard output: %s"),
                             {reason}) +
        "\n");
    return 1;
  }
  return reply.exitStatus;
}

// When memory is so short that the runtime cannot even make the exception that would tell of
// it, it ends the program through std::terminate with no exception at hand: that is failure
// 41 too, told in a line that needs no memory. Nothing else in the program ends that way; a
// terminate with an exception (a fault in the program) aborts as usual.
[[noreturn]] void endForWantOfMemory() {
  if (std::current_exception() == nullptr) {
    std::fputs(railconv::kOutOfMemoryWithoutAFileLine, stderr);
    std::_Exit(railconv::kOutOfMemory);
  }
  std::abort();
}

int runProgram(int argc, char** argv) {
  using namespace railconv;
  useUserLanguage("railconv");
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
  if (outcome.failure) {
    host.errorOutput->write(outcome.failure->line() + "\r\n");
    if (host.errorOutputIsTerminal) {
      host.errorOutput->write(failureHint(*outcome.failure, hintFactsOf(*outcome.failure, run)));
    }
  }
  return outcome.exitStatus;
}

}  // namespace

// Memory can run out from the first allocation on: outside the run (which names its own file)
// that is failure 41 on the console input.
int main(int argc, char** argv) {
  std::set_terminate(endForWantOfMemory);
  try {
    return runProgram(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs(railconv::kOutOfMemoryWithoutAFileLine, stderr);
    return railconv::kOutOfMemory;
  }
}
