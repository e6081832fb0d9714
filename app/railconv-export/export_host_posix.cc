// railconv-export's host in the Linux build: the standard streams as file descriptors, GDAL's
// formats with the maps, and the signals that interrupt a run.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "app/railconv-export/export_host.h"
#include "app/railconv-export/interrupt_flag.h"
#include "app/railconv-export/interrupt_watchdog.h"
#include "app/railconv-export/map_formats.h"
#include "app/railconv-export/terminal_progress.h"
#include "app/railconv/run_signals.h"
#include "gis/export_formats.h"
#include "messages/messages.h"
#include "textio/posix_file_system.h"

namespace railconv {
namespace {

// Set by SIGINT, SIGTERM and SIGHUP; the export stops at its next feature and removes what it
// made.
InterruptFlag interrupted{0};

void noteInterrupt(int number) {
  if (interrupted == 0) interrupted = number;
}

class GdalBuildFormats final : public BuildFormats {
 public:
  explicit GdalBuildFormats(std::vector<ExportFormat> mapFormats)
      : catalog_(std::move(mapFormats)) {}

  std::optional<ExportFormat> chosen(const ExportOptions& options) const override {
    return options.format.empty() ? catalog_.byOutputName(options.output)
                                  : catalog_.byName(options.format);
  }
  std::string noFormatProblem(const ExportOptions& options) const override {
    return options.format.empty()
               ? formatText(tr("cannot tell the format from '%s'; give -f NAME "
                               "('railconv-export --formats' lists them)"),
                            {options.output})
               : formatText(tr("no format '%s' to write ('railconv-export --formats' lists them)"),
                            {options.format});
  }
  std::optional<std::string> lackedOption(const ExportOptions&) const override {
    return std::nullopt;
  }
  std::string listing() const override { return catalog_.listing(); }

 private:
  FormatCatalog catalog_;
};

// An interrupt is noted and the export stops at its next feature; a signal that was ignored
// when the program started (nohup) stays ignored. A file-size limit does not end the process
// either: the write then fails, GDAL reports it, and the private folder goes.
class SignalWatch final : public RunWatch {
 public:
  explicit SignalWatch(const ExportOptions& options)
      : progress_(STDERR_FILENO,
                  !options.quiet && ::isatty(STDERR_FILENO) == 1 ? ProgressBar::shown
                                                                 : ProgressBar::hidden,
                  interrupted),
        watchdog_(interrupted,
                  std::filesystem::absolute(options.output).lexically_normal().string()),
        watched_(progress_, watchdog_) {}

  ProgressReport& progress() override { return watched_; }
  bool showsHints() const override { return ::isatty(STDERR_FILENO) == 1; }
  void completed() override { progress_.finish(); }
  void stopped() override { progress_.breakLine(); }
  void endIfInterrupted() override {
    if (interrupted == 0) return;
    // Nothing is left behind; the process now ends by the signal, as its sender expects.
    ::signal(interrupted, SIG_DFL);
    ::raise(interrupted);
  }

 private:
  TerminalProgress progress_;
  InterruptWatchdog watchdog_;
  WatchedProgress watched_;
};

}  // namespace

void prepareStandardStreams() {
  ignoreConsoleLoss();
}

bool writeStandardOutput(std::string_view text) {
  return FdSink(STDOUT_FILENO, Ownership::borrowed).write(text);
}

void showOnStandardOutput(std::string_view text) {
  ConsoleSink(STDOUT_FILENO).write(text);
}

void showOnStandardError(std::string_view text) {
  ConsoleSink(STDERR_FILENO).write(text);
}

MapOptions mapOptionsOfBuild(const ExportOptions& options) {
  return mapOptionsOf(options);
}

std::unique_ptr<BuildFormats> buildFormats(std::vector<ExportFormat> mapFormats) {
  return std::make_unique<GdalBuildFormats>(std::move(mapFormats));
}

std::unique_ptr<RunWatch> watchRun(const ExportOptions& options) {
  prepareSignalsForRun(noteInterrupt, Catching::everyTime);
  return std::make_unique<SignalWatch>(options);
}

}  // namespace railconv
