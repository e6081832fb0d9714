#include "app/command_line.h"

#ifndef RAILCONV_VERSION
#error "RAILCONV_VERSION must be defined by the build (the project version)"
#endif

namespace railconv {
namespace {

constexpr std::string_view kUsageLines =
    "Usage: railconv\n"
    "       railconv --help | --version\n";

std::string usageError(std::string_view problem) {
  std::string text = "railconv: ";
  text += problem;
  text += '\n';
  text += kUsageLines;
  text += "Try 'railconv --help' for more information.\n";
  return text;
}

}  // namespace

std::string versionText() {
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
      "shown in UTF-8; elsewhere they are written in Shift-JIS.\n"
      "\n"
      "Options:\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Exit status: 0 when the run completed, 1 when it stopped at a capacity\n"
      "limit, 2 for a usage error, otherwise the failure number (9, 10, 24, 29,\n"
      "30, 38, 43, 64) that the line on standard error names. See railconv(1).\n";
  return text;
}

CommandLineReply interpretCommandLine(std::span<const std::string_view> arguments) {
  CommandLineReply reply;
  if (arguments.empty()) return reply;
  for (std::string_view argument : arguments) {
    if (argument != "--help" && argument != "--version") {
      reply.action = CommandAction::usageError;
      reply.exitStatus = kUsageErrorStatus;
      reply.standardError = usageError("unrecognized argument '" + std::string(argument) + "'");
      return reply;
    }
  }
  if (arguments.size() > 1) {
    reply.action = CommandAction::usageError;
    reply.exitStatus = kUsageErrorStatus;
    reply.standardError = usageError("--help and --version stand alone");
    return reply;
  }
  reply.action = CommandAction::showText;
  reply.standardOutput = arguments.front() == "--help" ? helpText() : versionText();
  return reply;
}

}  // namespace railconv
