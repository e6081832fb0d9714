// The options of railconv-export's command line, one row each: its names, its value, its help
// sentence, what it sets, and the usage error of a format that does not take it. The reading
// (export_command_line.cc) and --help (export_help_text.cc) follow the rows.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace railconv {

struct ExportCommandLine;

// One option of the command line: its names, its value, its help and what it sets.
struct ExportOptionRow {
  std::string_view name;      // "--format"
  char shortName = 0;         // 'f' for -f; 0: none
  std::string_view argument;  // the value's name in --help ("NAME", translated); empty: none
  std::string_view help;      // one sentence for --help, wrapped there; English, translated there
  // Sets what the option sets from its value; false with `problem` for a value it refuses.
  bool (*set)(std::string_view value, ExportCommandLine& line, std::string& problem);
  bool standsAlone = false;  // --help, --version, --formats: nothing else on the line
  // For an option that only some formats take, the usage error when the chosen one does not:
  // "%1$s" stands for those that take it, "%2$s" for the chosen one (English, translated where
  // it is shown). Empty: every format takes it.
  std::string_view misfit = {};
};

// The options in the order --help shows them.
std::span<const ExportOptionRow> exportOptionTable();

// The row of the option called `name` ("--format") or `-name` ('f'), when there is one.
const ExportOptionRow* longOption(std::string_view name);
const ExportOptionRow* shortOption(char name);

}  // namespace railconv
