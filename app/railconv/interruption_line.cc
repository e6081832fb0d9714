/*
 * Puts the interruption's name into one message template, translated or not.
 */
#include "app/railconv/interruption_line.h"

#include "messages/messages.h"

namespace railconv {

std::string interruptionLine(std::string_view interruption, bool errorOutputIsTerminal) {
  // One constant feeds both branches, so the English line and tr's key cannot drift apart.
  constexpr const char* kLine =
      trLater("interrupted (%s): the files in this folder are incomplete");
  std::string text = errorOutputIsTerminal ? tr(kLine) : std::string(kLine);
  return "railconv: " + formatText(text, {interruption}) + "\r\n";
}

}  // namespace railconv
