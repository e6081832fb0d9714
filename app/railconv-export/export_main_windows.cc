// railconv-export.exe: the maps and the data check of a railway data file, as railconv.exe
// reads it, in the Windows build, which has no GDAL (the GIS formats stay on Linux).
// Standard output takes the bytes as the Linux build writes them, LF and all, so that a
// --check or --json report is the same file on both.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/railconv-export/check_run.h"
#include "app/railconv-export/export_build.h"
#include "app/railconv-export/export_command_line.h"
#include "app/railconv-export/export_run.h"
#include "app/railconv-export/map_formats.h"
#include "app/railconv/host.h"
#include "features/export_failure.h"
#include "messages/messages.h"
#include "textio/run_failure.h"
#include "textio/shift_jis_utf16.h"
#include "textio/shift_jis_utf8.h"

namespace {

using railconv::ExportFormat;

// A console that has gone away does not change the exit status.
void writeTo(std::FILE* stream, std::string_view text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int reply(std::string_view out, std::string_view errors, int status) {
  writeTo(stdout, out);
  writeTo(stderr, errors);
  return status;
}

// A text that was asked for: one that cannot be written is an error, told on standard error.
int replyAskedFor(std::string_view out, std::string_view errors, int status) {
  if (!out.empty() &&
      (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)) {
    std::string line = "railconv-export: cannot write to standard output: ";
    line += std::strerror(errno);
    writeTo(stderr, line + "\n");
    return 1;
  }
  writeTo(stderr, errors);
  return status;
}

int usageError(const std::string& problem) {
  return reply("", railconv::exportUsageError(problem), railconv::kUsageErrorStatus);
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The map format named `name`, or the one OUTPUT's extension stands for.
std::optional<ExportFormat> chosenFormat(const std::vector<ExportFormat>& formats,
                                         const railconv::ExportOptions& options) {
  for (const ExportFormat& format : formats) {
    if (!options.format.empty()) {
      if (equalNoCase(format.name, options.format)) return format;
      continue;
    }
    for (const std::string& extension : format.extensions) {
      const std::string_view output = options.output;
      if (output.size() > extension.size() &&
          equalNoCase(output.substr(output.size() - extension.size()), extension)) {
        return format;
      }
    }
  }
  return std::nullopt;
}

// --formats as the Linux build lists them, then what this build lacks.
std::string formatListing(const std::vector<ExportFormat>& formats) {
  std::string text = "Formats (-f NAME; without -f, the extension of OUTPUT chooses the format):\n";
  for (const ExportFormat& format : formats) {
    std::string line = "  " + format.name;
    line.resize(std::max<size_t>(line.size() + 1, 20), ' ');
    for (size_t i = 0; i < format.extensions.size(); ++i) {
      line += (i == 0 ? "" : " ") + format.extensions[i];
    }
    line.resize(std::max<size_t>(line.size() + 1, 38), ' ');
    text += line + format.description + '\n';
  }
  return text + "\n" + railconv::tr(railconv::kNoGdalFormatsNote);
}

// The map's options, its title in UTF-8: names and --title are code page 932 bytes here. The
// file's own name is taken from its Unicode form, where no trail byte reads as a backslash.
railconv::MapOptions mapOptionsOnWindows(const railconv::ExportOptions& options) {
  using namespace railconv;
  MapOptions map = mapOptionsOf(options);
  const std::string title = options.mapTitle.value_or(codePage932FromWide(
      std::filesystem::path(wideFromCodePage932Replacing(options.railwayDataFile, L'?'))
          .filename()
          .wstring()));
  map.title = Utf8Text(TextRule::console).utf8Of(title);
  return map;
}

// Set by Ctrl+C, Ctrl+Break and the console window closing (the event's number + 1): the map
// stops at its next step, and its private file goes.
volatile std::sig_atomic_t interrupted = 0;

BOOL WINAPI noteInterruption(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (interrupted == 0) interrupted = static_cast<std::sig_atomic_t>(event + 1);
  // Windows ends the process when the handler of a closing console returns: it waits here
  // while the run tidies up and ends the process itself (Windows allows some seconds).
  if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
  return TRUE;
}

std::string_view interruptionName(std::sig_atomic_t noted) {
  switch (static_cast<DWORD>(noted - 1)) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    default:
      return "console closed";
  }
}

// No bar (the maps are written in one go), but the place where an interruption stops the run.
class InterruptibleProgress : public railconv::ProgressReport {
 public:
  void advance(double) override {
    if (interrupted != 0) {
      throw railconv::ExportFailure(
          static_cast<int>(STATUS_CONTROL_C_EXIT),
          railconv::formatText(railconv::tr("interrupted (%s); nothing was written"),
                               {interruptionName(interrupted)}));
    }
  }
};

int runProgram(const railconv::ExportCommandLine& line) {
  using namespace railconv;
  if (line.action == ExportAction::showText) {
    return replyAskedFor(line.standardOutput, line.standardError, line.exitStatus);
  }
  if (line.action == ExportAction::usageError) {
    return reply(line.standardOutput, line.standardError, line.exitStatus);
  }
  if (line.action == ExportAction::checkData) {
    // A report that standard output refuses is the output's failure, as on Linux.
    const CheckOutcome outcome = runDataCheck(line.options);
    errno = 0;
    if (std::fwrite(outcome.standardOutput.data(), 1, outcome.standardOutput.size(), stdout) !=
            outcome.standardOutput.size() ||
        std::fflush(stdout) != 0) {
      writeTo(stderr, outcome.standardError + checkReportRefusal(errno != 0 ? errno : ENOSPC));
      return kOutputRefusedStatus;
    }
    writeTo(stderr, outcome.standardError);
    return outcome.exitStatus;
  }
  const MapOptions map = mapOptionsOnWindows(line.options);
  const std::vector<ExportFormat> formats =
      mapFormats(map, mapProblemsFinder(line.options.inputDatum, map.language));
  if (line.action == ExportAction::listFormats) return replyAskedFor(formatListing(formats), "", 0);

  const ExportOptions& options = line.options;
  std::optional<ExportFormat> format = chosenFormat(formats, options);
  if (!format) {
    return usageError(
        options.format.empty()
            ? formatText(tr("cannot tell the format from '%s': the Windows build writes the maps "
                            "alone (.svg, .html; 'railconv-export --formats' tells more)"),
                         {options.output})
            : formatText(tr("no format '%s' to write in the Windows build "
                            "('railconv-export --formats' lists them)"),
                         {options.format}));
  }
  if (std::optional<std::string> misfit = formatMisfit(*format, options)) {
    return usageError(*misfit);
  }
  // The simplification is the GDAL side's (gis/), which this build lacks.
  if (options.simplifyMetres > 0) return usageError(tr("--simplify is not in the Windows build"));
  SetConsoleCtrlHandler(noteInterruption, TRUE);
  InterruptibleProgress progress;
  const ExportOutcome outcome = runExport(options, *format, progress);
  if (outcome.exitStatus == 0) {
    return replyAskedFor(options.quiet ? "" : outcome.summary, outcome.warningLines, 0);
  }
  return reply("", outcome.errorLine, outcome.exitStatus);
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const std::vector<std::string> given = railconv::programArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const railconv::ExportCommandLine line = railconv::interpretExportCommandLine(arguments);
  try {
    return runProgram(line);
  } catch (const std::bad_alloc&) {
    return reply("", railconv::outOfMemoryLine(line.options.railwayDataFile),
                 railconv::kOutOfMemory);
  }
}
