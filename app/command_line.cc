/*
 * Turns the words of the command line into one reply that says whether to convert, show a text or
 * report a usage error; nothing is printed here. Words are first checked one by one, then counted,
 * and only then is a single remaining word interpreted. A file name choice found on the way is
 * turned into an encoding by a separate function, which also needs to know whether the host uses
 * UTF-8. Error replies and the help text share the same usage lines.
 */
#include "app/command_line.h"

#include <algorithm>

#ifndef RAILCONV_VERSION
#error "RAILCONV_VERSION must be defined by the build (the project version)"
#endif

namespace railconv {
namespace {

constexpr std::string_view kUsageLines =
    "Usage: railconv [--file-names=locale|utf-8|shift-jis]\n"
    "       railconv --help | --version\n";

std::string usageError(std::string_view problem) {
  std::string text = "railconv: ";
  text += problem;
  text += '\n';
  text += kUsageLines;
  text += "Try 'railconv --help' for more information.\n";
  return text;
}

// The equals sign belongs to the prefix: "--file-names" without it is an unrecognized argument,
// while "--file-names=" is recognized and then refused for its empty value.
constexpr std::string_view kFileNamesOption = "--file-names=";

struct FileNameValue {
  std::string_view text;
  FileNameChoice choice;
};
// Values match exactly and by case, so "UTF-8" and "utf8" are both refused. A new choice needs a
// row here, a case in fileNameEncoding, and its word in the error message and the help text.
constexpr FileNameValue kFileNameValues[] = {
    {"locale", FileNameChoice::locale},
    {"utf-8", FileNameChoice::utf8},
    {"shift-jis", FileNameChoice::shiftJis},
};

CommandLineReply usageErrorReply(std::string_view problem) {
  CommandLineReply reply;
  reply.action = CommandAction::usageError;
  reply.exitStatus = kUsageErrorStatus;
  reply.standardError = usageError(problem);
  return reply;
}

// Expects an argument that isFileNamesOption accepted; substr throws for one shorter than the
// prefix. On a match the reply keeps its defaults, a conversion with exit status 0.
CommandLineReply fileNamesReply(std::string_view argument) {
  std::string_view value = argument.substr(kFileNamesOption.size());
  for (const FileNameValue& known : kFileNameValues) {
    if (known.text == value) {
      CommandLineReply reply;
      reply.fileNames = known.choice;
      return reply;
    }
  }
  return usageErrorReply("--file-names takes locale, utf-8 or shift-jis, not '" +
                         std::string(value) + "'");
}

bool isFileNamesOption(std::string_view argument) {
  // substr stops at the end of a short argument, so no length check is needed first.
  return argument.substr(0, kFileNamesOption.size()) == kFileNamesOption;
}

}  // namespace

FileNameEncoding fileNameEncoding(FileNameChoice choice, bool hostUsesUtf8) {
  switch (choice) {
    case FileNameChoice::utf8:
      return FileNameEncoding::utf8;
    case FileNameChoice::shiftJis:
      return FileNameEncoding::shiftJis;
    case FileNameChoice::locale:
      break;
  }
  // Reached for the locale choice; the two explicit choices return above without looking at
  // hostUsesUtf8.
  return hostUsesUtf8 ? FileNameEncoding::utf8 : FileNameEncoding::shiftJis;
}

std::string versionText() {
  // RAILCONV_VERSION has to expand to a quoted string; a bare 1.2.3 would not compile here.
  return std::string("railconv ") + RAILCONV_VERSION + "\n";
}

std::string helpText() {
  std::string text(kUsageLines);
  text +=
      "\n"
      "Converts a railway data file (fixed-column Shift-JIS text: nodes, links,\n"
      "lines, a station ledger and a route ledger) into the revised route ledger,\n"
      "the station point file station.pot and one PCX5 track file per route, all\n"
      "written into the current directory.\n"
      "\n"
      "Without arguments railconv asks for the name of the railway data file and\n"
      "reads it as one line from standard input, so a script can run:\n"
      "  echo /data/rail2K.txt | railconv\n"
      "A name that contains \"2K\" marks data on the WGS84 datum, any other name\n"
      "the Tokyo datum. On a terminal with a UTF-8 locale the console rows are\n"
      "shown in UTF-8; elsewhere they are written in Shift-JIS. File contents are\n"
      "always Shift-JIS. Use one folder per run: a second run in the same folder\n"
      "stops with failure 10 only at a track file name that the first run made.\n"
      "\n"
      "Options:\n"
      "  --file-names=locale     name the output files in UTF-8 when the locale\n"
      "                          (LC_ALL, LC_CTYPE, LANG) says UTF-8, otherwise in\n"
      "                          Shift-JIS bytes (the default)\n"
      "  --file-names=utf-8      always name them in UTF-8; a character with no\n"
      "                          UTF-8 form becomes \"_\"\n"
      "  --file-names=shift-jis  always name them in Shift-JIS bytes\n"
      "  --help                  show this help and exit\n"
      "  --version               show the version and exit\n"
      "\n"
      "Exit status: 0 when the run completed, 1 when it stopped at a capacity\n"
      "limit, 2 for a usage error, otherwise the failure number (9, 10, 24, 29,\n"
      "30, 38, 41, 43, 64) that the line on standard error names; a run ended by\n"
      "a signal says so on standard error and ends with 128 + the signal number.\n"
      "See railconv(1).\n";
  return text;
}

CommandLineReply interpretCommandLine(std::span<const std::string_view> arguments) {
  CommandLineReply reply;
  // A default reply already means a conversion with file names as the locale says.
  if (arguments.empty()) return reply;
  // This check comes before the count, so "--help --bad" is answered with the name of the unknown
  // word and not with the rule about standing alone.
  for (std::string_view argument : arguments) {
    if (argument != "--help" && argument != "--version" && !isFileNamesOption(argument)) {
      return usageErrorReply("unrecognized argument '" + std::string(argument) + "'");
    }
  }
  // Repeating a word counts too: "--help --help" is refused. If a --file-names option is among the
  // words, the message names the first such option.
  if (arguments.size() > 1) {
    auto option = std::find_if(arguments.begin(), arguments.end(), isFileNamesOption);
    if (option != arguments.end()) return usageErrorReply(std::string(*option) + " stands alone");
    return usageErrorReply("--help and --version stand alone");
  }
  // Exactly one known word is left here, so front() is valid, and a word that is neither
  // --file-names= nor --help must be --version.
  if (isFileNamesOption(arguments.front())) return fileNamesReply(arguments.front());
  reply.action = CommandAction::showText;
  reply.standardOutput = arguments.front() == "--help" ? helpText() : versionText();
  return reply;
}

}  // namespace railconv
