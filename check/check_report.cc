#include "check/check_report.h"

#include <array>
#include <cstdio>

#include "messages/messages.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

struct CheckNames {
  std::string_view title;
  std::string_view key;
};

// The titles in English, as the JSON gives them; the text report shows them translated.
constexpr std::array<CheckNames, kCheckKinds> kNames = {{
    {trLater("unnamed stations (station codes the ledger lacks)"), "unnamed_stations"},
    {trLater("unnamed routes (line route codes the ledger lacks)"), "unnamed_routes"},
    {trLater("references that match no link"), "unmatched_references"},
    {trLater("links with fewer than two distinct points"), "short_links"},
    {trLater("segments with fewer than two distinct points"), "short_segments"},
    {trLater("track file names built twice"), "track_files_twice"},
    {trLater("track file names that differ only in letter case"), "track_files_case"},
    {trLater("positions outside Japan's area or at 0/0"), "outlying_positions"},
    {trLater("stations more than 1 km from every line"), "stations_far_from_lines"},
    // xgettext:no-c-format
    {trLater("counts within 10% of a capacity limit"), "near_capacity"},
    {trLater("faults that stop railconv"), "stops"},
}};

constexpr size_t kMostRowsShown = 8;

std::string rowNumbers(const std::vector<int64_t>& rows) {
  std::string text;
  for (size_t i = 0; i < rows.size() && i < kMostRowsShown; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(rows[i]);
  }
  return text;
}

// "row 12", "rows 3, 4 and 2 more", "no row", in English: the map's cards show it so.
std::string rowsText(const std::vector<int64_t>& rows) {
  if (rows.empty()) return "no row";
  std::string text = (rows.size() == 1 ? "row " : "rows ") + rowNumbers(rows);
  if (rows.size() > kMostRowsShown) {
    text += " and " + std::to_string(rows.size() - kMostRowsShown) + " more";
  }
  return text;
}

// The same in the user's language, for the text report.
std::string rowsShown(const std::vector<int64_t>& rows) {
  if (rows.empty()) return tr("no row");
  std::string text = formatText(trCount("row %s", "rows %s", rows.size()), {rowNumbers(rows)});
  if (rows.size() > kMostRowsShown) {
    text = formatText(tr("%s and %s more"),
                      {text, std::to_string(rows.size() - kMostRowsShown)});
  }
  return text;
}

std::string titleShown(CheckKind kind) {
  return tr(kNames[static_cast<size_t>(kind)].title.data());
}

void appendJsonString(std::string_view text, std::string& out) {
  out += '"';
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

int checkExitStatus(const CheckResult& result) {
  if (result.stopStatus) return *result.stopStatus;
  return result.findings.empty() ? 0 : kFindingsStatus;
}

std::string_view checkTitle(CheckKind kind) {
  return kNames[static_cast<size_t>(kind)].title;
}

std::string_view checkKey(CheckKind kind) {
  return kNames[static_cast<size_t>(kind)].key;
}

std::string findingText(const Finding& finding) {
  // Control bytes from the file stay out of the console; "?" as the console shows names.
  std::string text =
      finding.shiftJis ? Utf8Text(TextRule::console).utf8Of(finding.text) : finding.text;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

std::string findingRows(const Finding& finding) {
  return rowsText(finding.rows);
}

std::string checkSummary(const CheckResult& result, size_t itemsEach) {
  std::string text = formatText(tr("check of %s"), {result.railwayDataFile}) + "\n";
  for (int k = 0; k < kCheckKinds; ++k) {
    CheckKind kind = static_cast<CheckKind>(k);
    text += formatText(tr("%s: %s"), {titleShown(kind), std::to_string(result.of(kind).size())});
    text += "\n";
  }
  for (int k = 0; k < kCheckKinds; ++k) {
    CheckKind kind = static_cast<CheckKind>(k);
    std::vector<const Finding*> found = result.of(kind);
    if (found.empty()) continue;
    text += "\n";
    text += formatText(tr("%s:"), {titleShown(kind)});
    text += "\n";
    for (size_t i = 0; i < found.size() && i < itemsEach; ++i) {
      text += "  " + formatText(tr("%s: %s"), {rowsShown(found[i]->rows), findingText(*found[i])});
      text += "\n";
    }
    if (found.size() > itemsEach) {
      text += "  " +
              formatText(tr("... %s more (--check --json lists them all)"),
                         {std::to_string(found.size() - itemsEach)}) +
              "\n";
    }
  }
  return text;
}

std::string checkJson(const CheckResult& result) {
  std::string out = "{\"file\":";
  appendJsonString(result.railwayDataFile, out);
  out += ",\"status\":" + std::to_string(checkExitStatus(result)) + ",\"checks\":[";
  for (int k = 0; k < kCheckKinds; ++k) {
    CheckKind kind = static_cast<CheckKind>(k);
    std::vector<const Finding*> found = result.of(kind);
    if (k > 0) out += ",";
    out += "\n{\"check\":";
    appendJsonString(checkKey(kind), out);
    out += ",\"title\":";
    appendJsonString(checkTitle(kind), out);
    out += ",\"count\":" + std::to_string(found.size()) + ",\"items\":[";
    for (size_t i = 0; i < found.size(); ++i) {
      if (i > 0) out += ",";
      out += "\n {\"rows\":[";
      for (size_t r = 0; r < found[i]->rows.size(); ++r) {
        if (r > 0) out += ",";
        out += std::to_string(found[i]->rows[r]);
      }
      out += "],\"text\":";
      appendJsonString(findingText(*found[i]), out);
      out += "}";
    }
    out += "]}";
  }
  out += "\n]}\n";
  return out;
}

}  // namespace railconv
