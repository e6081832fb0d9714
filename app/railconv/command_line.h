// What the program does with its arguments: the conversion dialog (with no file named, or
// with --file-names alone), the conversion of the railway data file named on the command
// line, "--help" and "--version" texts, or a usage error.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "textio/host_name_file_system.h"

namespace railconv {

enum class CommandAction { convert, showText, usageError };

// How output files are named: as the locale says (UTF-8 names in a UTF-8 locale, the
// Shift-JIS bytes in any other), or always in one of the two.
enum class FileNameChoice { locale, utf8, shiftJis };

// The system whose conventions the command line and its help follow: on Windows "/?" asks
// for the help too, and the help tells of the console window, CR LF and the zip's README.
enum class CommandLinePlatform { posix, windows };

#ifdef _WIN32
inline constexpr CommandLinePlatform kHostCommandLinePlatform = CommandLinePlatform::windows;
#else
inline constexpr CommandLinePlatform kHostCommandLinePlatform = CommandLinePlatform::posix;
#endif

// Exit status of a run given arguments that the program does not take.
inline constexpr int kUsageErrorStatus = 2;

struct CommandLineReply {
  CommandAction action = CommandAction::convert;
  FileNameChoice fileNames = FileNameChoice::locale;
  // The railway data file named on the command line, in the bytes given: the run takes it as
  // if it had been typed at the prompt. Nothing: the prompt asks for it.
  std::optional<std::string> railwayDataFile;
  int exitStatus = 0;
  std::string standardOutput;  // what to print on standard output before ending
  std::string standardError;   // what to print on standard error before ending
};

// `arguments` are the arguments after the program name, as given.
CommandLineReply interpretCommandLine(std::span<const std::string_view> arguments,
                                      CommandLinePlatform platform = kHostCommandLinePlatform);

// The encoding of output file names for `choice` on a host whose locale does or does not
// use UTF-8.
FileNameEncoding fileNameEncoding(FileNameChoice choice, bool hostUsesUtf8);

// "railconv 1.2.3" with a line end.
std::string versionText();
// The --help text of the program built for `platform`.
std::string helpText(CommandLinePlatform platform = kHostCommandLinePlatform);

}  // namespace railconv
