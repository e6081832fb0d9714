// railconv-export: the railway network of a railway data file, as railconv reads it, written
// through GDAL to a GIS or GPS format, on WGS84 by default.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/railconv-export/check_run.h"
#include "app/railconv-export/export_command_line.h"
#include "app/railconv-export/export_run.h"
#include "app/railconv-export/interrupt_watchdog.h"
#include "app/railconv-export/map_formats.h"
#include "app/railconv-export/terminal_progress.h"
#include "app/railconv/command_line.h"
#include "app/railconv/run_signals.h"
#include "gis/export_formats.h"
#include "messages/messages.h"
#include "textio/posix_file_system.h"
#include "textio/run_failure.h"

namespace {

// Set by SIGINT, SIGTERM and SIGHUP; the export stops at its next feature and removes what it
// made.
volatile std::sig_atomic_t interrupted = 0;

void noteInterrupt(int number) {
  if (interrupted == 0) interrupted = number;
}

// Texts for the user; a console that has gone away does not change the exit status.
int reply(std::string_view out, std::string_view errors, int status) {
  railconv::ConsoleSink(STDOUT_FILENO).write(out);
  railconv::ConsoleSink(STDERR_FILENO).write(errors);
  return status;
}

// A text that was asked for (--version, --help, --formats, the closing line): one that cannot
// be written is an error, told on standard error, as railconv tells it.
int replyAskedFor(std::string_view out, std::string_view errors, int status) {
  if (!out.empty() && !railconv::FdSink(STDOUT_FILENO, railconv::Ownership::borrowed).write(out)) {
    const std::string reason = std::strerror(errno);
    railconv::ConsoleSink(STDERR_FILENO)
        .write(railconv::formatText(
                   railconv::tr("railconv-export: cannot write to standard output: %s"), {reason}) +
               "\n");
    return 1;
  }
  railconv::ConsoleSink(STDERR_FILENO).write(errors);
  return status;
}

int usageError(const std::string& problem) {
  return reply("", railconv::exportUsageError(problem), railconv::kUsageErrorStatus);
}

int runProgram(const railconv::ExportCommandLine& line);

// The failure 41 line, made before any memory runs short: a library that meets the want of
// memory where no exception may pass (GDAL registering its drivers) ends the program through
// std::terminate, and the line is written then without allocating. Set once, before the run.
const std::string& outOfMemoryText(const std::string* made = nullptr) {
  static const std::string text = made ? *made : std::string();
  return text;
}

[[noreturn]] void endForWantOfMemory() {
  try {
    if (std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    const std::string& line = outOfMemoryText();
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
      // Nowhere else to tell it.
    }
    std::_Exit(railconv::kOutOfMemory);
  } catch (...) {
  }
  std::abort();
}

}  // namespace

// Memory can run out before the export has begun (GDAL registering its drivers): that is
// failure 41 on the railway data file too, as every later want of memory is.
int main(int argc, char** argv) {
  railconv::ignoreConsoleLoss();
  railconv::useUserLanguage("railconv-export");
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const railconv::ExportCommandLine line = railconv::interpretExportCommandLine(arguments);
  const std::string wantOfMemory = railconv::outOfMemoryLine(line.options.railwayDataFile);
  outOfMemoryText(&wantOfMemory);
  std::set_terminate(endForWantOfMemory);
  try {
    return runProgram(line);
  } catch (const std::bad_alloc&) {
    return reply("", outOfMemoryText(), railconv::kOutOfMemory);
  }
}

namespace {

int runProgram(const railconv::ExportCommandLine& line) {
  using namespace railconv;
  if (line.action == ExportAction::showText) {
    return replyAskedFor(line.standardOutput, line.standardError, line.exitStatus);
  }
  if (line.action == ExportAction::usageError) {
    return reply(line.standardOutput, line.standardError, line.exitStatus);
  }
  if (line.action == ExportAction::checkData) {
    return writeCheckOutcome(runDataCheck(line.options));
  }
  const MapOptions map = mapOptionsOf(line.options);
  const FormatCatalog catalog(
      mapFormats(map, mapProblemsFinder(line.options.inputDatum, map.language)));
  if (line.action == ExportAction::listFormats) return replyAskedFor(catalog.listing(), "", 0);

  const ExportOptions& options = line.options;
  std::optional<ExportFormat> format = options.format.empty() ? catalog.byOutputName(options.output)
                                                              : catalog.byName(options.format);
  if (!format) {
    return usageError(
        options.format.empty()
            ? formatText(tr("cannot tell the format from '%s'; give -f NAME "
                            "('railconv-export --formats' lists them)"),
                         {options.output})
            : formatText(tr("no format '%s' to write ('railconv-export --formats' lists them)"),
                         {options.format}));
  }
  if (std::optional<std::string> misfit = formatMisfit(*format, options)) {
    return usageError(*misfit);
  }

  // An interrupt is noted and the export stops at its next feature; a signal that was ignored
  // when the program started (nohup) stays ignored. A file-size limit does not end the process
  // either: the write then fails, GDAL reports it, and the private folder goes.
  prepareSignalsForRun(noteInterrupt, Catching::everyTime);
  TerminalProgress progress(
      STDERR_FILENO,
      !options.quiet && ::isatty(STDERR_FILENO) == 1 ? ProgressBar::shown : ProgressBar::hidden,
      interrupted);
  InterruptWatchdog watchdog(interrupted,
                             std::filesystem::absolute(options.output).lexically_normal().string());
  WatchedProgress watched(progress, watchdog);
  const ExportOutcome outcome = runExport(options, *format, watched);
  if (outcome.exitStatus == 0) {
    progress.finish();
    return replyAskedFor(options.quiet ? "" : outcome.summary, outcome.warningLines, 0);
  }
  progress.breakLine();
  reply("", outcome.errorLine + (::isatty(STDERR_FILENO) == 1 ? outcome.hint : ""),
        outcome.exitStatus);
  if (interrupted != 0) {
    // Nothing is left behind; the process now ends by the signal, as its sender expects.
    ::signal(interrupted, SIG_DFL);
    ::raise(interrupted);
  }
  return outcome.exitStatus;
}

}  // namespace
