// The line an interruption leaves on standard error: that the files in the folder are
// incomplete. Piped or redirected it is the English line that scripts know, in every locale;
// on a terminal it is in the user's language.
#pragma once

#include <string>
#include <string_view>

namespace railconv {

// "railconv: interrupted (SIGINT): the files in this folder are incomplete\r\n".
std::string interruptionLine(std::string_view interruption, bool errorOutputIsTerminal);

}  // namespace railconv
