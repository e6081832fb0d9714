// What the program does with its arguments. With none it runs the conversion dialog;
// "--help" and "--version" print their text and end; anything else is a usage error.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace railconv {

enum class CommandAction { convert, showText, usageError };

// Exit status of a run given arguments that the program does not take.
inline constexpr int kUsageErrorStatus = 2;

struct CommandLineReply {
  CommandAction action = CommandAction::convert;
  int exitStatus = 0;
  std::string standardOutput;  // what to print on standard output before ending
  std::string standardError;   // what to print on standard error before ending
};

// `arguments` are the arguments after the program name, as given.
CommandLineReply interpretCommandLine(std::span<const std::string_view> arguments);

// "railconv 1.2.3" with a line end.
std::string versionText();
// The --help text.
std::string helpText();

}  // namespace railconv
