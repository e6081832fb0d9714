// What railconv-export's main and run take from the build they are in: the standard streams,
// the formats, how a run meets an interruption, and how the network is written. The sequence of
// a run, its lines and its exit statuses are written once (export_main.cc, export_run.cc) over
// these. The Linux build, GDAL's, has export_host_posix.cc and export_write_gdal.cc; the
// Windows build, the maps alone, has export_host_windows.cc and export_write_windows.cc.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/railconv-export/export_command_line.h"
#include "features/format_row.h"
#include "features/network_writer.h"
#include "map/map_options.h"

namespace railconv {

// Readies the standard streams for the program's bytes, before anything is written.
void prepareStandardStreams();

// Writes `text` to standard output whole: false, with errno saying why where the system says,
// when standard output refuses it.
bool writeStandardOutput(std::string_view text);

// Writes `text` where a refusal changes nothing (standard error, standard output for a text
// that was not asked for). Allocates nothing, so that a want of memory can still be told.
void showOnStandardOutput(std::string_view text);
void showOnStandardError(std::string_view text);

// The map's size, title and language as the command line chose them, the title in UTF-8.
MapOptions mapOptionsOfBuild(const ExportOptions& options);

// The formats of this build as -f, OUTPUT's extension and --formats know them.
class BuildFormats {
 public:
  virtual ~BuildFormats() = default;
  // The format that -f names, or without -f the one OUTPUT's extension stands for.
  virtual std::optional<ExportFormat> chosen(const ExportOptions& options) const = 0;
  // The usage problem when there is none.
  virtual std::string noFormatProblem(const ExportOptions& options) const = 0;
  // The usage problem of an option that this build cannot do, if one is given.
  virtual std::optional<std::string> lackedOption(const ExportOptions& options) const = 0;
  // The --formats text.
  virtual std::string listing() const = 0;
};

// This build's formats with `mapFormats`, the maps' rows (mapFormats()).
std::unique_ptr<BuildFormats> buildFormats(std::vector<ExportFormat> mapFormats);

// How one export run meets an interruption and shows its progress, from its start to its last
// line: made just before the run, it takes the interruptions until the process ends.
class RunWatch {
 public:
  virtual ~RunWatch() = default;
  // The progress the run reports to: where an interruption stops it.
  virtual ProgressReport& progress() = 0;
  // Whether a person reads standard error: only then is a failure line followed by its hint.
  virtual bool showsHints() const = 0;
  // After the run, before its summary or its line: the progress shown ends.
  virtual void completed() = 0;
  virtual void stopped() = 0;
  // After a stopped run's line: an interrupted process ends here, as its sender expects.
  virtual void endIfInterrupted() = 0;
};

std::unique_ptr<RunWatch> watchRun(const ExportOptions& options);

// What an export wrote: its closing summary and what the format's library warned of.
struct ExportWritten {
  std::string summary;
  std::vector<std::string> warnings;
};

// Reads `options.railwayDataFile` and writes OUTPUT in `format`, refusing an OUTPUT that will
// be refused before the railway data file is read. Throws RunFailure or CapacityStop for the
// railway data file, ExportFailure for OUTPUT.
ExportWritten writeExport(const ExportOptions& options, const ExportFormat& format,
                          ProgressReport& progress);

// `name` (OUTPUT, the railway data file) as the lines name it: its full, normal path.
std::string shownPath(const std::string& name);

}  // namespace railconv
