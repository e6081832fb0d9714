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

#include "app/railconv/command_line.h"
#include "app/railconv/failure_hint.h"
#include "app/railconv/host.h"
#include "app/railconv/run_sequence.h"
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

// The run proper. A file named on the command line is read as if typed at the prompt: the
// console shows what a run given the name on standard input shows.
int runConversionOn(railconv::Host& host) {
  using namespace railconv;
  RecordWriter console(std::move(host.consoleOutput), UnitId{kConsoleOutputUnit, "stdout"},
                       FlushPolicy::eachRow);
  std::unique_ptr<ByteSource> input = host.namedFile
                                          ? std::make_unique<StringSource>(*host.namedFile + "\n")
                                          : std::move(host.consoleInput);
  RecordReader consoleInput(std::move(input), UnitId{kConsoleInputUnit, "stdin"});
  RunContext run(*host.files);
  const RunOutcome outcome =
      runConversion(run, console, consoleInput,
                    host.inputShowsThePrompt && !host.namedFile ? PromptShown::byTheInput
                                                                : PromptShown::onTheConsole);
  if (outcome.failure) {
    host.errorOutput->write(outcome.failure->line() + "\r\n");
    if (host.errorOutputIsTerminal) {
      host.errorOutput->write(failureHint(
          *outcome.failure, hintFactsOf(*outcome.failure, run.files, run.inputFileName)));
    }
  }
  return outcome.exitStatus;
}

int runProgram(int argc, char** argv) {
  using namespace railconv;
  useUserLanguage("railconv");
  const std::vector<std::string> given = programArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const CommandLineReply reply = interpretCommandLine(arguments);
  const bool converts = reply.action == CommandAction::convert;
  Host host = openHost({converts, reply.fileNames, reply.railwayDataFile});
  int status = 0;
  if (!converts) {
    status = replyToCommandLine(host, reply);
  } else if (!host.startFailure.empty()) {
    host.errorOutput->write(host.startFailure);
    status = host.startFailureStatus;
  } else {
    status = runConversionOn(host);
  }
  if (host.beforeTheWindowCloses) host.beforeTheWindowCloses();
  return status;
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
