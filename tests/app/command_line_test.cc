/*
 * Checks how a list of arguments becomes a CommandLineReply: the action, the exit status, the text
 * for each output stream and, for a conversion, the railway data file and the file name choice.
 * Every test passes its arguments through interpret() and compares the returned value, so no
 * conversion runs here. The POSIX help and the usage errors are held to the same kUsageLines, and
 * both platforms' help texts go through expectPlainLines(). The tests share only constants and
 * helpers, so they can run in any order.
 */
#include "app/railconv/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace railconv {
namespace {

// The platform defaults to POSIX, so a test that names none expects the POSIX help and has "/?"
// read as a file name.
CommandLineReply interpret(std::vector<std::string_view> arguments,
                           CommandLinePlatform platform = CommandLinePlatform::posix) {
  return interpretCommandLine(arguments, platform);
}

// Compared byte for byte in two places: as the opening of the POSIX help, and after the first line
// of each usage error. A change to the program's usage text has to be made here too. The Windows
// help has usage lines of its own, spelled out in its test.
const char* const kUsageLines =
    "Usage: railconv [--file-names=locale|utf-8|shift-jis] [--] [RAILWAY_DATA_FILE]\n"
    "       railconv --help | -h | --version\n";

TEST(CommandLine, NoArgumentRunsTheDialogAndPrintsNothing) {
  CommandLineReply reply = interpret({});
  EXPECT_EQ(reply.action, CommandAction::convert);
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.standardOutput, "");
  EXPECT_EQ(reply.standardError, "");
}

// Plain ASCII lines of at most 80 columns ending in LF, readable in any locale and console.
void expectPlainLines(const std::string& text) {
  // Index of the first byte of the current line. In "ab\ncd\n" the LF at 2 gives length 2 and
  // moves this to 3, then the LF at 5 gives length 2 again.
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    // CR and tab are refused along with bytes from 0x7F up, so the Windows help must also hold
    // bare LF in the reply. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << "byte " << i;
    if (byte == '\n') {
      EXPECT_LE(i - lineStart, 80u) << text.substr(lineStart, i - lineStart);
      lineStart = i + 1;
    }
  }
  // A line is measured only when its LF is reached, so this check keeps an unended last line from
  // passing unmeasured. It needs a text that is not empty, as back() is undefined on an empty
  // string.
  EXPECT_EQ(text.back(), '\n');
}

TEST(CommandLine, HelpGoesToStandardOutputWithStatusZero) {
  CommandLineReply reply = interpret({"--help"});
  EXPECT_EQ(reply.action, CommandAction::showText);
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.standardError, "");
  // With a start position of 0, rfind can match only at the very beginning: 0 means the help opens
  // with the usage lines, npos that it does not.
  EXPECT_EQ(reply.standardOutput.rfind(kUsageLines, 0), 0u) << reply.standardOutput;
  EXPECT_EQ(interpret({"-h"}).standardOutput, reply.standardOutput);
  // Every exit status that a run can end with is named, every option, the folder rule, and
  // the manual page is pointed to.
  for (const char* word :
       {" 0 ", " 1 ", "2 for a usage error", "(9, 10, 24, 29,\n30, 38, 41, 43, 64)", "128 +",
        "--version", "--file-names=locale ", "--file-names=utf-8 ", "--file-names=shift-jis ",
        "\"_\"", "one folder per run", "railconv(1)", "80 bytes", "echo /data/rail2K.txt |",
        "railconv /data/rail2K.txt", "-h, --help", "  --  "}) {
    // The words are searched as exact substrings. The blanks in " 1 " keep it from matching inside
    // a longer number, and the "\n" in the list of signal numbers fixes where the help breaks that
    // line, so rewrapping the text fails here.
    EXPECT_NE(reply.standardOutput.find(word), std::string::npos) << word;
  }
  expectPlainLines(reply.standardOutput);
}

// On Windows "/?" asks for the help too, and the help tells of that system: the console
// window and its code page, CR LF, a drop on the program, PowerShell and the zip's README in
// place of a manual page, and none of the POSIX words.
TEST(CommandLine, TheWindowsHelpTellsOfWindows) {
  const std::string help = interpret({"/?"}, CommandLinePlatform::windows).standardOutput;
  for (std::string_view asked : {"--help", "-h"}) {
    CommandLineReply reply = interpret({asked}, CommandLinePlatform::windows);
    EXPECT_EQ(reply.action, CommandAction::showText);
    EXPECT_EQ(reply.standardOutput, help);
  }
  EXPECT_EQ(help.rfind("Usage: railconv.exe [--file-names=WHICH] [--] [RAILWAY_DATA_FILE]\n"
                       "       railconv.exe --help | -h | /? | --version\n",
                       0),
            0u)
      << help;
  for (const char* word : {"code\npage", "CR LF", "Dropped on railconv.exe", "NAME-2",
                           "waits for a key", "PowerShell", "README.txt", "no manual page",
                           "-1073741510", "80 bytes", "%ERRORLEVEL%", "QGIS for Windows"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // A substring is enough to fail, so "signal" also rules out "signals".
  for (const char* word : {"LC_ALL", "railconv(1)", "128 +", "signal", "terminal"}) {
    EXPECT_EQ(help.find(word), std::string::npos) << word;
  }
  expectPlainLines(help);
  // Elsewhere "/?" is a name like any other.
  EXPECT_EQ(interpret({"/?"}).railwayDataFile, "/?");
}

TEST(CommandLine, VersionIsTheProjectVersionOnOneLine) {
  CommandLineReply reply = interpret({"--version"});
  EXPECT_EQ(reply.action, CommandAction::showText);
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.standardError, "");
  // "railconv MAJOR.MINOR.PATCH" and the line end.
  const std::string& text = reply.standardOutput;
  ASSERT_EQ(text.rfind("railconv ", 0), 0u) << text;
  ASSERT_EQ(text.back(), '\n') << text;
  // "railconv " is 9 bytes and the LF one more, hence the 10: "railconv 1.2.3\n" has 15 bytes, and
  // 5 bytes from index 9 are "1.2.3". The two ASSERTs above guarantee at least 10 bytes, so the
  // subtraction cannot wrap.
  const std::string version = text.substr(9, text.size() - 10);
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  // With exactly two points and otherwise only digits, ruling out a point at either end or two in
  // a row leaves three numbers that are not empty.
  EXPECT_TRUE(!version.empty() && version.front() != '.' && version.back() != '.' &&
              version.find("..") == std::string::npos)
      << version;
}

TEST(CommandLine, AnyOtherArgumentIsAUsageErrorOnStandardError) {
  struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    const char* firstLine;
  };
  // Some rows fix which rule wins. "--file-names" takes the next argument as its value even when
  // that is "--". A second "--file-names" is refused although both values are good. After "--", an
  // option's spelling is a file name, so the complaint is about two names.
  const std::vector<Case> cases = {
      {"an unknown option", {"-x"}, "railconv: unrecognized argument '-x'"},
      {"short version", {"-V"}, "railconv: unrecognized argument '-V'"},
      {"help with a value", {"--help=all"}, "railconv: unrecognized argument '--help=all'"},
      {"upper case", {"--HELP"}, "railconv: unrecognized argument '--HELP'"},
      {"an option after a name", {"x", "-q"}, "railconv: unrecognized argument '-q'"},
      {"two names",
       {"a.txt", "b.txt"},
       "railconv: one railway data file at a time: 'a.txt', then 'b.txt'"},
      {"two names after --",
       {"--", "a.txt", "--"},
       "railconv: one railway data file at a time: 'a.txt', then '--'"},
      {"help then a name", {"--help", "x"}, "railconv: --help and --version stand alone"},
      {"a name then help", {"x", "-h"}, "railconv: --help and --version stand alone"},
      {"help and version", {"--help", "--version"}, "railconv: --help and --version stand alone"},
      {"help twice", {"-h", "--help"}, "railconv: --help and --version stand alone"},
      {"help with file names",
       {"--help", "--file-names=utf-8"},
       "railconv: --help and --version stand alone"},
      {"file names without a value",
       {"--file-names"},
       "railconv: --file-names needs a value: locale, utf-8 or shift-jis"},
      {"file names with another value",
       {"--file-names=utf8"},
       "railconv: --file-names takes locale, utf-8 or shift-jis, not 'utf8'"},
      {"file names empty",
       {"--file-names="},
       "railconv: --file-names takes locale, utf-8 or shift-jis, not ''"},
      {"file names' value as the next argument",
       {"--file-names", "sjis", "x"},
       "railconv: --file-names takes locale, utf-8 or shift-jis, not 'sjis'"},
      {"file names taking -- for its value",
       {"--file-names", "--", "x"},
       "railconv: --file-names takes locale, utf-8 or shift-jis, not '--'"},
      {"file names twice",
       {"--file-names=utf-8", "--file-names", "locale"},
       "railconv: --file-names is given twice"},
      {"an option after --",
       {"--", "--file-names=utf-8", "x"},
       "railconv: one railway data file at a time: '--file-names=utf-8', then 'x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineReply reply = interpret(c.arguments);
    EXPECT_EQ(reply.action, CommandAction::usageError);
    EXPECT_EQ(reply.exitStatus, 2);
    EXPECT_EQ(reply.standardOutput, "");
    // The whole text is compared, so nothing may be added around these three parts. Only the first
    // line gets a "\n" here, because kUsageLines already ends in one.
    EXPECT_EQ(reply.standardError, std::string(c.firstLine) + "\n" + kUsageLines +
                                       "Try 'railconv --help' for more information.\n");
  }
}

// A name is any argument that is not an option, or any after "--": "-" and "" are names too
// (a typed name may be either). The option's value may follow it, in any letter case.
TEST(CommandLine, ANameAndTheOptionRunTheConversion) {
  struct Case {
    std::vector<std::string_view> arguments;
    // nullopt means that no name was given, which differs from "", a name that was given and is
    // empty: "--" alone yields the first, an empty argument the second.
    std::optional<std::string> name;
    FileNameChoice choice;
  };
  const std::vector<Case> cases = {
      {{"rail2K.txt"}, "rail2K.txt", FileNameChoice::locale},
      {{"-"}, "-", FileNameChoice::locale},
      {{""}, "", FileNameChoice::locale},
      {{"--"}, std::nullopt, FileNameChoice::locale},
      {{"--", "-h"}, "-h", FileNameChoice::locale},
      {{"--", "--"}, "--", FileNameChoice::locale},
      {{"--file-names", "UTF-8", "r.txt"}, "r.txt", FileNameChoice::utf8},
      {{"r.txt", "--file-names=Shift-JIS"}, "r.txt", FileNameChoice::shiftJis},
      {{"--file-names=LOCALE", "--", "--help"}, "--help", FileNameChoice::locale},
  };
  for (const Case& c : cases) {
    CommandLineReply reply = interpret(c.arguments);
    // The cases have no names, so the trace shows the error text, which tells why a case was
    // refused.
    SCOPED_TRACE(reply.standardError);
    EXPECT_EQ(reply.action, CommandAction::convert);
    EXPECT_EQ(reply.exitStatus, 0);
    // The joined text is empty only when both streams are.
    EXPECT_EQ(reply.standardOutput + reply.standardError, "");
    EXPECT_EQ(reply.railwayDataFile, c.name);
    EXPECT_EQ(reply.fileNames, c.choice);
  }
}

TEST(CommandLine, FileNamesAloneRunsTheDialogWithThatChoice) {
  struct Case {
    std::string_view argument;
    FileNameChoice choice;
    // The encodings expected from fileNameEncoding() when its second argument is true, and below
    // when it is false. Only the locale choice follows that argument; utf-8 and shift-jis give the
    // same encoding for both.
    FileNameEncoding onUtf8Host;
    FileNameEncoding onOtherHost;
  };
  const std::vector<Case> cases = {
      {"--file-names=locale", FileNameChoice::locale, FileNameEncoding::utf8,
       FileNameEncoding::shiftJis},
      {"--file-names=utf-8", FileNameChoice::utf8, FileNameEncoding::utf8, FileNameEncoding::utf8},
      {"--file-names=shift-jis", FileNameChoice::shiftJis, FileNameEncoding::shiftJis,
       FileNameEncoding::shiftJis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    CommandLineReply reply = interpret({c.argument});
    EXPECT_EQ(reply.action, CommandAction::convert);
    EXPECT_EQ(reply.exitStatus, 0);
    EXPECT_EQ(reply.standardOutput + reply.standardError, "");
    EXPECT_EQ(reply.fileNames, c.choice);
    EXPECT_EQ(fileNameEncoding(reply.fileNames, true), c.onUtf8Host);
    EXPECT_EQ(fileNameEncoding(reply.fileNames, false), c.onOtherHost);
  }
  // Giving no argument leaves the same choice as --file-names=locale.
  EXPECT_EQ(interpret({}).fileNames, FileNameChoice::locale);
}

}  // namespace
}  // namespace railconv
