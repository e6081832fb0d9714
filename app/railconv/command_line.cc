/*
 * Turns the program's arguments into a CommandLineReply, without printing or ending the process
 * itself. One pass over the arguments gathers what was given and refuses what is wrong on sight;
 * the rules between options are checked after it, and only then is a file name or an encoding
 * choice put into the reply. Each refusal goes through one helper, so all usage errors have the
 * same shape and status. The platform is a parameter throughout, so either system's rules and
 * texts can be had from any build.
 */
#include "app/railconv/command_line.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "messages/messages.h"

#ifndef RAILCONV_VERSION
#error "RAILCONV_VERSION must be defined by the build (the project version)"
#endif

namespace railconv {
namespace {

// The usage lines and the name the program goes by on each system.
std::string_view programName(CommandLinePlatform platform) {
  // Both names are string literals, so the returned view stays valid.
  return platform == CommandLinePlatform::windows ? "railconv.exe" : "railconv";
}

std::string usageLines(CommandLinePlatform platform) {
  if (platform == CommandLinePlatform::windows) {
    return tr(
        "Usage: railconv.exe [--file-names=WHICH] [--] [RAILWAY_DATA_FILE]\n"
        "       railconv.exe --help | -h | /? | --version\n");
  }
  return tr(
      "Usage: railconv [--file-names=locale|utf-8|shift-jis] [--] [RAILWAY_DATA_FILE]\n"
      "       railconv --help | -h | --version\n");
}

// `problem` comes without program name or line end, since both are added here. The result is the
// problem's line, the usage lines and the hint to --help, all meant for standard error;
// standardOutput stays empty.
CommandLineReply usageErrorReply(std::string_view problem, CommandLinePlatform platform) {
  CommandLineReply reply;
  reply.action = CommandAction::usageError;
  reply.exitStatus = kUsageErrorStatus;
  reply.standardError = "railconv: ";
  reply.standardError += problem;
  reply.standardError += '\n';
  reply.standardError += usageLines(platform);
  // The line end is added outside the translated text, so a translation of the hint does not have
  // to carry it.
  reply.standardError +=
      formatText(tr("Try '%s --help' for more information."), {programName(platform)}) + "\n";
  return reply;
}

constexpr std::string_view kFileNamesOption = "--file-names";

struct FileNameValue {
  std::string_view text;
  FileNameChoice choice;
};
// The messages, the usage lines and the help spell these values out themselves, so a value added
// here has to be added there too.
constexpr FileNameValue kFileNameValues[] = {
    {"locale", FileNameChoice::locale},
    {"utf-8", FileNameChoice::utf8},
    {"shift-jis", FileNameChoice::shiftJis},
};

// Only A to Z are folded, whatever the locale: "UTF-8" equals "utf-8", while any other byte must
// match exactly. The sizes are compared first because std::equal reads as many characters from `b`
// as `a` has.
bool sameLettersIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// Gives nothing for an unknown value, the empty one included, and leaves the message to the
// caller.
std::optional<FileNameChoice> fileNameChoiceNamed(std::string_view value) {
  for (const FileNameValue& known : kFileNameValues) {
    if (sameLettersIgnoringCase(known.text, value)) return known.choice;
  }
  return std::nullopt;
}

bool isHelpOption(std::string_view argument, CommandLinePlatform platform) {
  return argument == "--help" || argument == "-h" ||
         (platform == CommandLinePlatform::windows && argument == "/?");
}

// An argument read as an option: one that starts with "-" and is more than "-" (a file may
// be named "-"), or "/?" on Windows, where a path never is.
bool looksLikeOption(std::string_view argument, CommandLinePlatform platform) {
  // A lone "-" and an empty argument both fail the size test and so count as file names. An option
  // that is not known, such as "-x", still counts as an option here, so it is refused later
  // instead of being opened as a file.
  return (argument.size() > 1 && argument.front() == '-') ||
         (platform == CommandLinePlatform::windows && argument == "/?");
}

// The help of the program built for POSIX systems.
std::string posixHelpText() {
  // The adjacent literals join into one message, so a change to any line changes the whole text
  // handed to tr. The usage error's status is written out in it as 2 and has to agree with
  // kUsageErrorStatus.
  return usageLines(CommandLinePlatform::posix) + "\n" +
         tr("Converts a railway data file (fixed-column Shift-JIS text: nodes, links,\n"
            "lines, a station ledger and a route ledger) into the revised route ledger,\n"
            "the station point file station.pot and one PCX5 track file per route, all\n"
            "written into the current directory.\n"
            "\n"
            "With RAILWAY_DATA_FILE railconv converts that file without asking, its name\n"
            "taken as if typed at the prompt. Without it railconv asks for the name of the\n"
            "railway data file and reads it as one line from standard input, so a script\n"
            "can run either of:\n"
            "  railconv /data/rail2K.txt\n"
            "  echo /data/rail2K.txt | railconv\n"
            "The name is read up to its first 80 bytes; a longer one is cut there (on a\n"
            "terminal a hint says where). A name that contains \"2K\" marks data on the\n"
            "WGS84 datum, any other name the Tokyo datum. At the prompt on a terminal, a\n"
            "name that names no file as typed is read as a shell would read it: wrapped\n"
            "in quotes, with \"\\ \" escapes, or starting with \"~/\"; where libedit is\n"
            "installed the line can be edited and Tab completes file names. Piped input\n"
            "is read exactly as it comes.\n"
            "\n"
            "On a terminal with a UTF-8 locale the console rows are shown in UTF-8;\n"
            "elsewhere they are written in Shift-JIS. File contents are always Shift-JIS\n"
            "with CR LF line ends. Use one folder per run: a second run in the same\n"
            "folder stops with failure 10 only at a track file name that the first run\n"
            "made.\n"
            "\n"
            "Options:\n"
            "  --file-names=locale     name the output files in UTF-8 when the locale\n"
            "                          (LC_ALL, LC_CTYPE, LANG) says UTF-8, otherwise in\n"
            "                          Shift-JIS bytes (the default)\n"
            "  --file-names=utf-8      always name them in UTF-8; a character with no\n"
            "                          UTF-8 form becomes \"_\"\n"
            "  --file-names=shift-jis  always name them in Shift-JIS bytes\n"
            "                          (the value may follow as the next argument, in any\n"
            "                          letter case: --file-names UTF-8)\n"
            "  -h, --help              show this help and exit\n"
            "  --version               show the version and exit\n"
            "  --                      end of the options: what follows is the file name\n"
            "\n"
            "Exit status: 0 when the run completed, 1 when it stopped at a capacity\n"
            "limit, 2 for a usage error, otherwise the failure number (9, 10, 24, 29,\n"
            "30, 38, 41, 43, 64) that the line on standard error names; a run ended by\n"
            "a signal says so on standard error and ends with 128 + the signal number.\n"
            "See railconv(1).\n");
}

// The help of the program built for Windows.
std::string windowsHelpText() {
  // This text is not passed through formatText, so the percent signs of %ERRORLEVEL% are meant as
  // they stand.
  return usageLines(CommandLinePlatform::windows) + "\n" +
         // xgettext:no-c-format
         tr("Converts a railway data file (fixed-column Shift-JIS text: nodes, links,\n"
            "lines, a station ledger and a route ledger) into the revised route ledger,\n"
            "the station point file station.pot and one PCX5 track file per route, all\n"
            "written into the current folder, in Shift-JIS with CR LF line ends.\n"
            "\n"
            "Dropped on railconv.exe in Explorer, a railway data file is converted into a\n"
            "new folder beside it named after it (NAME, or NAME-2, NAME-3 when that one\n"
            "exists); the window says where and waits for a key before it closes.\n"
            "\n"
            "With RAILWAY_DATA_FILE railconv converts that file without asking, its name\n"
            "taken as if typed at the prompt. Without it railconv asks for the name and\n"
            "reads it as one line from standard input. In Command Prompt:\n"
            "  railconv.exe D:\\data\\rail2K.txt\n"
            "  echo D:\\data\\rail2K.txt | railconv.exe\n"
            "In PowerShell, start it by its path: .\\railconv.exe D:\\data\\rail2K.txt\n"
            "The name is read up to its first 80 bytes; a longer one is cut there. A\n"
            "name that contains \"2K\" marks data on the WGS84 datum, any other name the\n"
            "Tokyo datum (dropped, the file's own name decides). At the prompt the\n"
            "console's own line editing works (arrows, F7 for earlier names).\n"
            "\n"
            "In a console window the rows are shown in Unicode whatever the window's code\n"
            "page (chcp); redirected to a file or a pipe they are Shift-JIS bytes (code\n"
            "page 932), as are the names read from a pipe. Output file names are always\n"
            "Unicode; --file-names is taken, for scripts shared with other systems, and\n"
            "changes nothing here. Use one folder per run: a second run in the same\n"
            "folder stops with failure 10 at a track file name that the first run made.\n"
            "\n"
            "Options:\n"
            "  --file-names=locale|utf-8|shift-jis\n"
            "                          taken and ignored on Windows (see above)\n"
            "  -h, --help, /?          show this help and exit\n"
            "  --version               show the version and exit\n"
            "  --                      end of the options: what follows is the file name\n"
            "\n"
            "Exit status (%ERRORLEVEL%, $LASTEXITCODE in PowerShell): 0 when the run\n"
            "completed, 1 when it stopped at a capacity limit, 2 for a usage error,\n"
            "otherwise the failure number (9, 10, 24, 29, 30, 38, 41, 43, 64) that the\n"
            "line on standard error names. Ctrl+C, Ctrl+Break or closing the window\n"
            "writes a line saying so and ends with -1073741510 (0xC000013A).\n"
            "There is no manual page on Windows: see README.txt beside railconv.exe.\n"
            "railconv-export (GIS formats, maps, --check) needs GDAL and PROJ and is not\n"
            "in the Windows build: a GeoPackage made elsewhere opens in QGIS for Windows.\n");
}

// What the arguments say, gathered before the rules between them are checked.
struct GatheredArguments {
  bool help = false;
  bool version = false;
  // Kept as typed and looked up only after the pass, so that "--help --file-names=x" is told that
  // --help stands alone, not that x is unknown. The view points into the caller's arguments.
  std::optional<std::string_view> fileNamesValue;
  // A string of its own, unlike the value above, because it is moved into the reply.
  std::optional<std::string> railwayDataFile;
  // Lets --help and --version see whether they came alone. "--file-names utf-8" counts as one,
  // because its value is skipped along with it, and "--help --" also counts as one.
  size_t count = 0;  // options and names, "--" not counted
};

}  // namespace

FileNameEncoding fileNameEncoding(FileNameChoice choice, bool hostUsesUtf8) {
  switch (choice) {
    case FileNameChoice::utf8:
      return FileNameEncoding::utf8;
    case FileNameChoice::shiftJis:
      return FileNameEncoding::shiftJis;
    case FileNameChoice::locale:
      // Only this choice goes on to ask what the host uses; the other two ignore hostUsesUtf8.
      break;
  }
  return hostUsesUtf8 ? FileNameEncoding::utf8 : FileNameEncoding::shiftJis;
}

std::string versionText() {
  return std::string("railconv ") + RAILCONV_VERSION + "\n";
}

std::string helpText(CommandLinePlatform platform) {
  return platform == CommandLinePlatform::windows ? windowsHelpText() : posixHelpText();
}

// Errors found during the pass come first, in the order of the arguments: two file names are
// refused even when --help follows them. Next comes the rule that --help and --version stand
// alone, and last the check of the --file-names value.
CommandLineReply interpretCommandLine(std::span<const std::string_view> arguments,
                                      CommandLinePlatform platform) {
  GatheredArguments given;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Only the first "--" ends the options; a second one is taken as a file name, so "-- --" names
    // the file "--".
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    ++given.count;
    // After "--" even "-h" is a file name.
    if (optionsEnded || !looksLikeOption(argument, platform)) {
      if (given.railwayDataFile) {
        return usageErrorReply(formatText(tr("one railway data file at a time: '%s', then '%s'"),
                                          {*given.railwayDataFile, argument}),
                               platform);
      }
      given.railwayDataFile = std::string(argument);
      continue;
    }
    if (isHelpOption(argument, platform)) {
      given.help = true;
      continue;
    }
    if (argument == "--version") {
      given.version = true;
      continue;
    }
    std::optional<std::string_view> value;
    if (argument == kFileNamesOption) {
      // Checked before the index moves on, so that the next element is never read past the end.
      if (i + 1 == arguments.size()) {
        return usageErrorReply(tr("--file-names needs a value: locale, utf-8 or shift-jis"),
                               platform);
      }
      // The next argument is taken whatever it looks like: "--file-names --help" gives the value
      // "--help", which is refused after the pass, and no help is shown. Moving the index here
      // keeps the value from being read again as a file name.
      value = arguments[++i];
    } else if (argument.substr(0, kFileNamesOption.size() + 1) == "--file-names=") {
      // The 13 characters of "--file-names=" are dropped. Nothing after the equals sign gives an
      // empty value, which still counts as given and is refused below as unknown.
      value = argument.substr(kFileNamesOption.size() + 1);
    } else {
      return usageErrorReply(formatText(tr("unrecognized argument '%s'"), {argument}), platform);
    }
    // A second value is refused even when it repeats the first, so neither silently wins.
    if (given.fileNamesValue) {
      return usageErrorReply(tr("--file-names is given twice"), platform);
    }
    given.fileNamesValue = value;
  }

  CommandLineReply reply;
  if (given.help || given.version) {
    // Also catches "--help --version" and "--help --help", each with a count of 2. Past this line
    // exactly one of the two flags is set.
    if (given.count > 1) return usageErrorReply(tr("--help and --version stand alone"), platform);
    reply.action = CommandAction::showText;
    reply.standardOutput = given.help ? helpText(platform) : versionText();
    return reply;
  }
  if (given.fileNamesValue) {
    std::optional<FileNameChoice> choice = fileNameChoiceNamed(*given.fileNamesValue);
    if (!choice) {
      return usageErrorReply(formatText(tr("--file-names takes locale, utf-8 or shift-jis, not "
                                           "'%s'"),
                                        {*given.fileNamesValue}),
                             platform);
    }
    // Without the option the reply keeps its default, the locale's choice.
    reply.fileNames = *choice;
  }
  // With no name given this stays empty and the action stays convert, which is how the caller
  // knows to ask at the prompt.
  reply.railwayDataFile = std::move(given.railwayDataFile);
  return reply;
}

}  // namespace railconv
