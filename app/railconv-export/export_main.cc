// railconv-export: the railway network of a railway data file, as railconv reads it, written
// through GDAL to a GIS or GPS format, on WGS84 by default; in the Windows build, which has no
// GDAL, the maps alone. What differs between the builds is behind export_host.h.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/railconv-export/check_run.h"
#include "app/railconv-export/export_command_line.h"
#include "app/railconv-export/export_host.h"
#include "app/railconv-export/export_run.h"
#include "app/railconv-export/map_formats.h"
#include "app/railconv/host.h"
#include "messages/messages.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

// Texts for the user; a console that has gone away does not change the exit status.
int reply(std::string_view out, std::string_view errors, int status) {
  showOnStandardOutput(out);
  showOnStandardError(errors);
  return status;
}

// A text that was asked for (--version, --help, --formats, the closing line): one that cannot
// be written is an error, told on standard error, as railconv tells it.
int replyAskedFor(std::string_view out, std::string_view errors, int status) {
  if (!out.empty() && !writeStandardOutput(out)) {
    const std::string reason = std::strerror(errno);
    showOnStandardError(
        formatText(tr("railconv-export: cannot write to standard output: %s"), {reason}) + "\n");
    return 1;
  }
  showOnStandardError(errors);
  return status;
}

int usageError(const std::string& problem) {
  return reply("", exportUsageError(problem), kUsageErrorStatus);
}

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
    showOnStandardError(outOfMemoryText());
    std::_Exit(kOutOfMemory);
  } catch (...) {
  }
  std::abort();
}

int runExportOf(const ExportOptions& options, const ExportFormat& format) {
  const std::unique_ptr<RunWatch> watch = watchRun(options);
  const ExportOutcome outcome = runExport(options, format, watch->progress());
  if (outcome.exitStatus == 0) {
    watch->completed();
    return replyAskedFor(options.quiet ? "" : outcome.summary, outcome.warningLines, 0);
  }
  watch->stopped();
  reply("", outcome.errorLine + (watch->showsHints() ? outcome.hint : ""), outcome.exitStatus);
  watch->endIfInterrupted();
  return outcome.exitStatus;
}

int runProgram(const ExportCommandLine& line) {
  if (line.action == ExportAction::showText) {
    return replyAskedFor(line.standardOutput, line.standardError, line.exitStatus);
  }
  if (line.action == ExportAction::usageError) {
    return reply(line.standardOutput, line.standardError, line.exitStatus);
  }
  if (line.action == ExportAction::checkData) {
    return writeCheckOutcome(runDataCheck(line.options));
  }
  const ExportOptions& options = line.options;
  const MapOptions map = mapOptionsOfBuild(options);
  const std::unique_ptr<BuildFormats> formats =
      buildFormats(mapFormats(map, mapProblemsFinder(options.inputDatum, map.language)));
  if (line.action == ExportAction::listFormats) return replyAskedFor(formats->listing(), "", 0);

  const std::optional<ExportFormat> format = formats->chosen(options);
  if (!format) return usageError(formats->noFormatProblem(options));
  if (std::optional<std::string> misfit = formatMisfit(*format, options)) {
    return usageError(*misfit);
  }
  if (std::optional<std::string> lacked = formats->lackedOption(options)) {
    return usageError(*lacked);
  }
  return runExportOf(options, *format);
}

}  // namespace
}  // namespace railconv

// Memory can run out before the export has begun (GDAL registering its drivers): that is
// failure 41 on the railway data file too, as every later want of memory is.
int main(int argc, char** argv) {
  railconv::prepareStandardStreams();
  railconv::useUserLanguage("railconv-export");
  const std::vector<std::string> given = railconv::programArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const railconv::ExportCommandLine line = railconv::interpretExportCommandLine(arguments);
  const std::string wantOfMemory = railconv::outOfMemoryLine(line.options.railwayDataFile);
  railconv::outOfMemoryText(&wantOfMemory);
  std::set_terminate(railconv::endForWantOfMemory);
  try {
    return railconv::runProgram(line);
  } catch (const std::bad_alloc&) {
    return railconv::reply("", railconv::outOfMemoryText(), railconv::kOutOfMemory);
  }
}
