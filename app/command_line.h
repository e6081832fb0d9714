// What the program does with its arguments. With none, or with "--file-names=WHICH" alone,
// it runs the conversion dialog; "--help" and "--version" print their text and end;
// anything else is a usage error.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "textio/host_name_file_system.h"

namespace railconv {

enum class CommandAction { convert, showText, usageError };

// How output files are named: as the locale says (UTF-8 names in a UTF-8 locale, the
// Shift-JIS bytes in any other), or always in one of the two.
enum class FileNameChoice { locale, utf8, shiftJis };

// Exit status of a run given arguments that the program does not take.
inline constexpr int kUsageErrorStatus = 2;

struct CommandLineReply {
  CommandAction action = CommandAction::convert;
  FileNameChoice fileNames = FileNameChoice::locale;
  int exitStatus = 0;
  std::string standardOutput;  // what to print on standard output before ending
  std::string standardError;   // what to print on standard error before ending
};

// `arguments` are the arguments after the program name, as given.
CommandLineReply interpretCommandLine(std::span<const std::string_view> arguments);

// The encoding of output file names for `choice` on a host whose locale does or does not
// use UTF-8.
FileNameEncoding fileNameEncoding(FileNameChoice choice, bool hostUsesUtf8);

// "railconv 1.2.3" with a line end.
std::string versionText();
// The --help text.
std::string helpText();

}  // namespace railconv
