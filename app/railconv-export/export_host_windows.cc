// railconv-export.exe's host: the standard streams through the C runtime in binary mode (so
// that standard output takes the bytes as the Linux build writes them, LF and all, and a
// --check or --json report is the same file on both), the maps alone (the Windows build has
// no GDAL), and the console's Ctrl+C, Ctrl+Break and closing as the interruptions of a run.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>

#include "app/railconv-export/export_build.h"
#include "app/railconv-export/export_host.h"
#include "app/railconv-export/interrupt_flag.h"
#include "app/railconv-export/map_formats.h"
#include "features/export_failure.h"
#include "features/format_listing.h"
#include "messages/messages.h"
#include "textio/shift_jis_utf16.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

void writeTo(std::FILE* stream, std::string_view text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

class MapBuildFormats final : public BuildFormats {
 public:
  explicit MapBuildFormats(std::vector<ExportFormat> mapFormats)
      : formats_(std::move(mapFormats)) {}

  // The map format named `name`, or the one OUTPUT's extension stands for.
  std::optional<ExportFormat> chosen(const ExportOptions& options) const override {
    for (const ExportFormat& format : formats_) {
      if (!options.format.empty()) {
        if (sameNameInAnyCase(format.name, options.format)) return format;
        continue;
      }
      for (const std::string& extension : format.extensions) {
        const std::string_view output = options.output;
        if (output.size() > extension.size() &&
            sameNameInAnyCase(output.substr(output.size() - extension.size()), extension)) {
          return format;
        }
      }
    }
    return std::nullopt;
  }

  std::string noFormatProblem(const ExportOptions& options) const override {
    return options.format.empty()
               ? formatText(tr("cannot tell the format from '%s': the Windows build writes the "
                               "maps alone (.svg, .html; 'railconv-export --formats' tells more)"),
                            {options.output})
               : formatText(tr("no format '%s' to write in the Windows build "
                               "('railconv-export --formats' lists them)"),
                            {options.format});
  }

  // The simplification is the GDAL side's (gis/), which this build lacks.
  std::optional<std::string> lackedOption(const ExportOptions& options) const override {
    if (options.simplifyMetres > 0) return tr("--simplify is not in the Windows build");
    return std::nullopt;
  }

  // --formats as the Linux build lists them, then what this build lacks.
  std::string listing() const override {
    std::string text = formatListingHeading();
    for (const ExportFormat& format : formats_) {
      appendListingLine(text, format.name, listedExtensions(format), format.description);
    }
    return text + "\n" + tr(kNoGdalFormatsNote);
  }

 private:
  std::vector<ExportFormat> formats_;
};

// Set by Ctrl+C, Ctrl+Break and the console window closing (the event's number + 1): the map
// stops at its next step, and its private file goes.
InterruptFlag interrupted{0};

BOOL WINAPI noteInterruption(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (interrupted == 0) interrupted = static_cast<int>(event + 1);
  // Windows ends the process when the handler of a closing console returns: it waits here
  // while the run tidies up and ends the process itself (Windows allows some seconds).
  if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
  return TRUE;
}

std::string_view interruptionName(int noted) {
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
class InterruptibleProgress : public ProgressReport {
 public:
  void advance(double) override {
    if (interrupted != 0) {
      throw ExportFailure(
          static_cast<int>(STATUS_CONTROL_C_EXIT),
          formatText(tr("interrupted (%s); nothing was written"), {interruptionName(interrupted)}));
    }
  }
};

// The interrupted run ends with STATUS_CONTROL_C_EXIT as its exit status; no hint follows a
// failure line.
class ConsoleWatch final : public RunWatch {
 public:
  ProgressReport& progress() override { return progress_; }
  bool showsHints() const override { return false; }
  void completed() override {}
  void stopped() override {}
  void endIfInterrupted() override {}

 private:
  InterruptibleProgress progress_;
};

}  // namespace

void prepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool writeStandardOutput(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

void showOnStandardOutput(std::string_view text) {
  writeTo(stdout, text);
}

void showOnStandardError(std::string_view text) {
  writeTo(stderr, text);
}

// The title in UTF-8: names and --title are code page 932 bytes here. The file's own name is
// taken from its Unicode form, where no trail byte reads as a backslash.
MapOptions mapOptionsOfBuild(const ExportOptions& options) {
  MapOptions map = mapOptionsOf(options);
  const std::string title = options.mapTitle.value_or(codePage932FromWide(
      std::filesystem::path(wideFromCodePage932Replacing(options.railwayDataFile, L'?'))
          .filename()
          .wstring()));
  map.title = Utf8Text(TextRule::console).utf8Of(title);
  return map;
}

std::unique_ptr<BuildFormats> buildFormats(std::vector<ExportFormat> mapFormats) {
  return std::make_unique<MapBuildFormats>(std::move(mapFormats));
}

std::unique_ptr<RunWatch> watchRun(const ExportOptions&) {
  SetConsoleCtrlHandler(noteInterruption, TRUE);
  return std::make_unique<ConsoleWatch>();
}

}  // namespace railconv
