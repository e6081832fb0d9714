#include "app/railconv-export/export_help_text.h"

#include <algorithm>

#include "app/railconv-export/export_build.h"
#include "app/railconv-export/export_command_line.h"
#include "app/railconv-export/export_option_table.h"
#include "messages/messages.h"

namespace railconv {
namespace {

// --help's width: the option column, then the help text, each line at most kHelpWidth.
constexpr size_t kHelpColumn = 21;
constexpr size_t kHelpWidth = 79;

// The columns that UTF-8 text takes on a terminal: one for each ASCII character, two for each
// other (the Japanese of a translation is full-width).
size_t columnsOf(std::string_view text) {
  size_t columns = 0;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++columns;
    } else if ((byte & 0xC0) != 0x80) {
      columns += 2;
    }
  }
  return columns;
}

// `text` after `prefix`, broken between words so that no line is wider than kHelpWidth, the
// lines after the first from column `indent` on.
void appendWrapped(std::string& out, std::string prefix, std::string_view text, size_t indent) {
  std::string line = std::move(prefix);
  bool lineHasWords = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    if (lineHasWords && columnsOf(line) + 1 + columnsOf(word) > kHelpWidth) {
      out += line + '\n';
      line.assign(indent, ' ');
      lineHasWords = false;
    }
    if (lineHasWords) line += ' ';
    line += word;
    lineHasWords = true;
    start = end + 1;
  }
  out += line + '\n';
}

// "  -f, --format NAME" and its help text beside it (or after two spaces when the names are
// wider than the column).
void appendOptionHelp(std::string& out, const ExportOptionRow& row) {
  std::string names = "  ";
  if (row.shortName != 0) names += std::string("-") + row.shortName + ", ";
  names += row.name;
  if (!row.argument.empty()) {
    names += ' ';
    // N, a number, reads the same in every language (and the catalog's "N" is the north
    // arrow's letter).
    names +=
        row.argument.size() > 1 ? tr(std::string(row.argument).c_str()) : std::string(row.argument);
  }
  const size_t columns = columnsOf(names);
  names.append(columns + 2 >= kHelpColumn ? 2 : kHelpColumn - columns, ' ');
  // A string of its own: a row's help may be a view of a text that is not NUL-terminated.
  const std::string english(row.help);
  appendWrapped(out, names, tr(english.c_str()), kHelpColumn);
}

// What a format's row says of it in --help: the layers it holds, how, and the options that
// only some formats take.
std::string formatNote(const ExportFormat& format) {
  std::string note;
  if (format.use.heldLayers.empty()) {
    note = tr("every layer");
  } else {
    for (NetworkLayer layer : format.use.heldLayers) {
      note += (note.empty() ? "" : ", ") + std::string(layerSchema(layer).name);
    }
  }
  if (format.use.placement == LayerPlacement::oneLayer) note += tr(", as one");
  if (format.writesFolder()) note += tr(", a file each");
  for (size_t i = 0; i < format.options.size(); ++i) {
    note += (i == 0 ? "; " : ", ") + std::string(format.options[i]);
  }
  return note;
}

void appendFormatLine(std::string& out, const ExportFormat& format) {
  std::string line = "  " + format.name;
  line.resize(std::max<size_t>(line.size() + 1, 18), ' ');
  std::string extensions;
  for (const std::string& extension : format.extensions) {
    extensions += (extensions.empty() ? "" : " ") + extension;
  }
  line += extensions;
  line.resize(std::max<size_t>(line.size() + 1, 35), ' ');
  appendWrapped(out, line, formatNote(format), 35);
}

bool anyFormatTakes(const ExportBuild& build, std::string_view option) {
  return std::any_of(build.formats.begin(), build.formats.end(),
                     [option](const ExportFormat& format) { return format.takes(option); });
}

}  // namespace

std::string exportUsageLines() {
  return tr(
      "Usage: railconv-export [options] RAILWAY_DATA_FILE OUTPUT\n"
      "       railconv-export --check [--json] [--fail-on LEVEL] RAILWAY_DATA_FILE\n"
      "       railconv-export --formats | --help | --version\n");
}

std::string namesListed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0 && i + 1 < names.size()) text += ", ";
    if (i + 1 < names.size() || i == 0) {
      text += names[i];
      continue;
    }
    text = formatText(tr("%s and %s"), {text, names[i]});
  }
  return text;
}

std::string exportHelpText() {
  const ExportBuild build = exportBuild();
  std::string text = exportUsageLines();
  text += "\n";
  text += tr(build.about);
  text += "\n";
  text += tr("Options:\n");
  for (const ExportOptionRow& row : exportOptionTable()) {
    // An option that only some formats take is left out where none of the build's does.
    if (!row.misfit.empty() && !anyFormatTakes(build, row.name)) continue;
    ExportOptionRow shown = row;
    if (row.name == "--formats") shown.help = build.formatsHelp;
    appendOptionHelp(text, shown);
  }
  text += "\n";
  text += tr(build.formatsHeading);
  for (const ExportFormat& format : build.formats) appendFormatLine(text, format);
  text += "\n";
  text += tr(build.formatsNote);
  text += "\n";
  text +=
      tr("--check exits with 0 when it found nothing of --fail-on's level or worse, 5\n"
         "when it did, 1 at a capacity limit and railconv's failure number when a fault\n"
         "stops the reading.\n");
  text += "\n";
  text += tr(build.exitStatus);
  return text;
}

}  // namespace railconv
