// The host on POSIX systems: the real file system, its output files named for the locale, and
// the console on descriptors 0, 1 and 2, its rows in UTF-8 on a terminal whose locale uses
// UTF-8.
#include <unistd.h>

#include "app/railconv/host.h"
#include "app/railconv/host_locale.h"
#include "app/railconv/readable_console.h"
#include "app/railconv/run_sequence.h"
#include "app/railconv/run_signals.h"
#include "app/railconv/terminal_input.h"
#include "app/railconv/typed_name.h"
#include "textio/host_name_file_system.h"
#include "textio/posix_file_system.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

// The prompt as a UTF-8 terminal shows it; empty when it cannot be converted.
std::string promptInUtf8() {
  ShiftJisToUtf8 converter;
  if (!converter.usable()) return {};
  std::string shown;
  converter.convert(consolePrompt(), shown);
  converter.finish(shown);
  return shown;
}

// The operator types the name at a terminal: the line is read for what a shell would make of
// it, and edited with libedit where the terminal shows what libedit shows (a terminal on
// standard output, in a UTF-8 locale) and libedit is installed.
void readTheNameAtTheTerminal(Host& host, bool hostUsesUtf8) {
  std::unique_ptr<LineEditor> editor;
  std::string prompt;
  if (isatty(STDOUT_FILENO) == 1 && hostUsesUtf8) {
    prompt = promptInUtf8();
    if (!prompt.empty()) editor = LineEditor::load();
  }
  host.inputShowsThePrompt = editor != nullptr;
  host.consoleInput = makeTerminalInput(STDIN_FILENO, std::move(editor), std::move(prompt),
                                        std::make_unique<ConsoleSink>(STDERR_FILENO));
}

}  // namespace

Host openHost(const HostRequest& request) {
  ignoreConsoleLoss();
  if (request.conversionRun) prepareSignalsForRun(::isatty(STDERR_FILENO) == 1);
  const bool hostUsesUtf8 = environmentUsesUtf8();
  Host host;
  host.files = std::make_unique<HostNameFileSystem>(
      std::make_unique<PosixFileSystem>(), fileNameEncoding(request.fileNames, hostUsesUtf8));
  host.consoleOutput = makeConsoleSink(STDOUT_FILENO, hostUsesUtf8);
  host.consoleInput = std::make_unique<FdSource>(STDIN_FILENO, Ownership::borrowed);
  host.errorOutput = std::make_unique<ConsoleSink>(STDERR_FILENO);
  host.textOutput = std::make_unique<FdSink>(STDOUT_FILENO, Ownership::borrowed);
  host.errorOutputIsTerminal = ::isatty(STDERR_FILENO) == 1;
  host.namedFile = request.railwayDataFile;
  if (request.conversionRun && !request.railwayDataFile && isatty(STDIN_FILENO) == 1) {
    readTheNameAtTheTerminal(host, hostUsesUtf8);
  }
  if (request.railwayDataFile && isatty(STDERR_FILENO) == 1) {
    host.errorOutput->write(cutNameHint(*request.railwayDataFile));
  }
  return host;
}

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace railconv
