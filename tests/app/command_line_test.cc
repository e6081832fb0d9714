/*
 * Tests how the argument list is turned into a reply: an action, an exit status, the text for each
 * output stream and the file name choice. The replies are inspected as values, so no conversion is
 * started and nothing has to be captured from a stream. Valid requests are checked first, then a
 * table of rejected argument lists, and finally the file name option together with the encoding it
 * leads to on either kind of host.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace railconv {
namespace {

// Lets a test write its arguments as a braced list; the vector lives until the call returns.
CommandLineReply interpret(std::vector<std::string_view> arguments) {
  return interpretCommandLine(arguments);
}

TEST(CommandLine, NoArgumentRunsTheDialogAndPrintsNothing) {
  // An empty list stands for a start without arguments.
  CommandLineReply reply = interpret({});
  EXPECT_EQ(reply.action, CommandAction::convert);
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.standardOutput, "");
  EXPECT_EQ(reply.standardError, "");
}

TEST(CommandLine, HelpGoesToStandardOutputWithStatusZero) {
  CommandLineReply reply = interpret({"--help"});
  EXPECT_EQ(reply.action, CommandAction::showText);
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.standardError, "");
  // rfind with position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(
      reply.standardOutput.rfind("Usage: railconv [--file-names=locale|utf-8|shift-jis]\n", 0), 0u)
      << reply.standardOutput;
  // Every exit status that a run can end with is named, every option, the folder rule, and
  // the manual page is pointed to.
  for (const char* word :
       {" 0 ", " 1 ", "2 for a usage error", "(9, 10, 24, 29,\n30, 38, 41, 43, 64)", "128 +",
        "--version", "--file-names=locale ", "--file-names=utf-8 ", "--file-names=shift-jis ",
        "\"_\"", "one folder per run", "railconv(1)"}) {
    // The blanks in words such as " 0 " keep them from matching inside a longer number, and the
    // line break within the status list pins where that text wraps. EXPECT lets the loop go on and
    // report each missing word.
    EXPECT_NE(reply.standardOutput.find(word), std::string::npos) << word;
  }
  // Plain ASCII lines of at most 80 columns ending in LF, readable in any locale.
  size_t lineStart = 0;
  for (size_t i = 0; i < reply.standardOutput.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(reply.standardOutput[i]);
    // ASSERT ends the test at the first bad byte, as one would otherwise bring a failure for each
    // that follows. Tabs and carriage returns are refused too.
    ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << "byte " << i;
    if (byte == '\n') {
      // i - lineStart is the length without the LF, so 80 printable characters pass and 81 fail.
      EXPECT_LE(i - lineStart, 80u) << reply.standardOutput.substr(lineStart, i - lineStart);
      lineStart = i + 1;
    }
  }
  // Lengths are measured at each LF, so without this check an unfinished last line would go
  // unmeasured.
  EXPECT_EQ(reply.standardOutput.back(), '\n');
}

TEST(CommandLine, VersionIsTheProjectVersionOnOneLine) {
  CommandLineReply reply = interpret({"--version"});
  EXPECT_EQ(reply.action, CommandAction::showText);
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.standardError, "");
  // "railconv MAJOR.MINOR.PATCH" and the line end.
  const std::string& text = reply.standardOutput;
  // These two are ASSERTs because the substr below relies on both the prefix and the line end.
  ASSERT_EQ(text.rfind("railconv ", 0), 0u) << text;
  ASSERT_EQ(text.back(), '\n') << text;
  // Removes the 9 bytes of "railconv " and the LF: "railconv 1.2.3" with its line end has 15
  // bytes, and 15 - 10 leaves the 5 of "1.2.3".
  const std::string version = text.substr(9, text.size() - 10);
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  // Two dots and digits alone would still admit "1..2" or ".1.2"; ruling out dots at the ends and
  // side by side leaves three non-empty numbers.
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
  // The table also fixes which complaint wins. An unknown argument is named even beside a valid
  // option, before or after it, while valid options that may not be combined get the "alone"
  // message. Matching is case-sensitive for option names and values, and "--file-names" without
  // "=" counts as unknown rather than as a missing value.
  const std::vector<Case> cases = {
      {"a file name", {"rail2K.txt"}, "railconv: unrecognized argument 'rail2K.txt'"},
      {"short help", {"-h"}, "railconv: unrecognized argument '-h'"},
      {"short version", {"-V"}, "railconv: unrecognized argument '-V'"},
      {"help with a value", {"--help=all"}, "railconv: unrecognized argument '--help=all'"},
      {"upper case", {"--HELP"}, "railconv: unrecognized argument '--HELP'"},
      {"end of options", {"--"}, "railconv: unrecognized argument '--'"},
      {"empty", {""}, "railconv: unrecognized argument ''"},
      {"help then a name", {"--help", "x"}, "railconv: unrecognized argument 'x'"},
      {"a name then help", {"x", "--help"}, "railconv: unrecognized argument 'x'"},
      {"help and version", {"--help", "--version"}, "railconv: --help and --version stand alone"},
      {"help twice", {"--help", "--help"}, "railconv: --help and --version stand alone"},
      {"file names without a value",
       {"--file-names"},
       "railconv: unrecognized argument '--file-names'"},
      {"file names with another value",
       {"--file-names=UTF-8"},
       "railconv: --file-names takes locale, utf-8 or shift-jis, not 'UTF-8'"},
      {"file names empty",
       {"--file-names="},
       "railconv: --file-names takes locale, utf-8 or shift-jis, not ''"},
      {"file names then a name",
       {"--file-names=utf-8", "x"},
       "railconv: unrecognized argument 'x'"},
      {"file names twice",
       {"--file-names=utf-8", "--file-names=locale"},
       "railconv: --file-names=utf-8 stands alone"},
      {"file names with help",
       {"--help", "--file-names=utf-8"},
       "railconv: --file-names=utf-8 stands alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineReply reply = interpret(c.arguments);
    EXPECT_EQ(reply.action, CommandAction::usageError);
    EXPECT_EQ(reply.exitStatus, 2);
    EXPECT_EQ(reply.standardOutput, "");
    // The whole text is compared, so the usage lines must follow each complaint unchanged and
    // nothing may come after them.
    EXPECT_EQ(reply.standardError, std::string(c.firstLine) +
                                       "\n"
                                       "Usage: railconv [--file-names=locale|utf-8|shift-jis]\n"
                                       "       railconv --help | --version\n"
                                       "Try 'railconv --help' for more information.\n");
  }
}

TEST(CommandLine, FileNamesAloneRunsTheDialogWithThatChoice) {
  // The two encodings are those expected when the host locale uses UTF-8 and when it does not.
  struct Case {
    std::string_view argument;
    FileNameChoice choice;
    FileNameEncoding onUtf8Host;
    FileNameEncoding onOtherHost;
  };
  // The host makes a difference for "locale" alone; the other two choices give the same encoding
  // on both.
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
    // The joined text is empty just when both streams are.
    EXPECT_EQ(reply.standardOutput + reply.standardError, "");
    EXPECT_EQ(reply.fileNames, c.choice);
    EXPECT_EQ(fileNameEncoding(reply.fileNames, true), c.onUtf8Host);
    EXPECT_EQ(fileNameEncoding(reply.fileNames, false), c.onOtherHost);
  }
  // Without the option the choice is the same as with "--file-names=locale".
  EXPECT_EQ(interpret({}).fileNames, FileNameChoice::locale);
}

}  // namespace
}  // namespace railconv
