/*
 * Lays out the format listing as text, with columns made by padding with spaces.
 */
#include "features/format_listing.h"

#include <algorithm>

#include "messages/messages.h"

namespace railconv {

std::string formatListingHeading() {
  return tr("Formats (-f NAME; without -f, the extension of OUTPUT chooses the format):") + "\n";
}

std::string listedExtensions(const ExportFormat& format) {
  std::string text;
  for (const std::string& extension : format.extensions) {
    if (!text.empty()) text += ' ';
    text += extension;
  }
  return text;
}

void appendListingLine(std::string& text, std::string_view name, std::string_view extensions,
                       std::string_view description) {
  std::string line = "  " + std::string(name);
  // Extensions start at column 20: "  GPKG" is padded from 6 to 20. A name that reaches the column
  // still gets one space, and since the size only grows, nothing is cut off.
  line.resize(std::max<size_t>(line.size() + 1, 20), ' ');
  line += extensions;
  line.resize(std::max<size_t>(line.size() + 1, 38), ' ');
  line += description;
  text += line + '\n';
}

}  // namespace railconv
