/*
 * Turns a CheckResult into what the user gets: a text summary in their language, a JSON document
 * and an exit status. Both reports walk kCheckKinds and ask the result for each kind's findings,
 * so a check without findings still appears, with a count of 0. Finding texts pass through
 * readableText on the way out. The summary translates and cuts long lists; the JSON lists every
 * finding and keeps the untranslated names, titles and texts.
 */
#include "check/check_report.h"

#include <cstdio>

#include "messages/messages.h"
#include "textio/json_string.h"
#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

constexpr size_t kMostRowsShown = 8;

std::string rowNumbers(const std::vector<int64_t>& rows) {
  std::string text;
  for (size_t i = 0; i < rows.size() && i < kMostRowsShown; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(rows[i]);
  }
  return text;
}

// "row 12", "rows 3, 4 and 2 more", "no row", in `language` and UTF-8: the map's cards show it
// so.
std::string rowsIn(const std::vector<int64_t>& rows, Language language) {
  if (rows.empty()) return trIn(language, "no row");
  std::string text =
      formatText(trCountIn(language, "row %s", "rows %s", rows.size()), {rowNumbers(rows)});
  // Ten rows show eight numbers and "and 2 more". Singular or plural follows the full count, and
  // the finished first part becomes a value of the second text, so a translation can order them
  // its own way.
  if (rows.size() > kMostRowsShown) {
    text = formatText(trIn(language, "%s and %s more"),
                      {text, std::to_string(rows.size() - kMostRowsShown)});
  }
  return text;
}

// The same in the user's language, for the text report.
std::string rowsShown(const std::vector<int64_t>& rows) {
  if (rows.empty()) return tr("no row");
  std::string text = formatText(trCount("row %s", "rows %s", rows.size()), {rowNumbers(rows)});
  if (rows.size() > kMostRowsShown) {
    text = formatText(tr("%s and %s more"), {text, std::to_string(rows.size() - kMostRowsShown)});
  }
  return text;
}

// A check's title in the user's language: the table holds the English, as the JSON gives it.
std::string titleShown(CheckKind kind) {
  // data() needs a closing NUL, which holds because the titles in kCheckKinds are string literals.
  return tr(checkKindRow(kind).title.data());
}

std::string severityShown(Severity severity) {
  switch (severity) {
    case Severity::info:
      return tr("info");
    case Severity::warning:
      return tr("warning");
    case Severity::error:
      return tr("error");
  }
  return "";
}

// A text of the file, as the reports show it: converted as the console shows names, control
// bytes as "?" so that they stay out of the console.
std::string readableText(const std::string& bytes, bool shiftJis) {
  std::string text = shiftJis ? Utf8Text(TextRule::console).utf8Of(bytes) : bytes;
  for (char& c : text) {
    // The cast matters: where char is signed, the bytes of a multi-byte UTF-8 character would
    // count as below 0x20 and turn into "?". A line break turns into "?" too, so a finding's text
    // keeps to one line.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// The JSON shape follows the type held: a number, a pair such as [3,4], a position with longitude
// first and six decimals, or a string. Only the string is made readable and quoted.
void appendJsonValue(const FindingField::Value& value, bool shiftJis, std::string& out) {
  if (const int64_t* number = std::get_if<int64_t>(&value)) {
    out += std::to_string(*number);
  } else if (const auto* pair = std::get_if<std::array<int64_t, 2>>(&value)) {
    // Appended piece by piece: GCC 12 for Windows warns wrongly (-Wrestrict) of the sum.
    out += '[';
    out += std::to_string((*pair)[0]);
    out += ',';
    out += std::to_string((*pair)[1]);
    out += ']';
  } else if (const LonLat* position = std::get_if<LonLat>(&value)) {
    char text[64];
    std::snprintf(text, sizeof text, "[%.6f,%.6f]", position->lon, position->lat);
    out += text;
  } else {
    appendJsonString(readableText(std::get<std::string>(value), shiftJis), out);
  }
}

// {"kind":KEY,"severity":LEVEL,"rows":[...],"text":TEXT, then the finding's own fields}.
void appendJsonFinding(const Finding& finding, std::string& out) {
  const CheckKindRow& row = checkKindRow(finding.kind);
  out += "\n {\"kind\":";
  appendJsonString(row.key, out);
  out += ",\"severity\":";
  appendJsonString(severityName(row.severity), out);
  out += ",\"rows\":[";
  for (size_t r = 0; r < finding.rows.size(); ++r) {
    if (r > 0) out += ",";
    out += std::to_string(finding.rows[r]);
  }
  out += "],\"text\":";
  appendJsonString(findingText(finding), out);
  // These keys stand beside kind, severity, rows and text in one object, so a field must not reuse
  // one of those names.
  for (const FindingField& field : finding.fields) {
    out += ",";
    appendJsonString(field.key, out);
    out += ":";
    appendJsonValue(field.value, finding.shiftJis, out);
  }
  out += "}";
}

}  // namespace

int checkExitStatus(const CheckResult& result, Severity failOn) {
  // A stop decides the status whatever failOn says.
  if (result.stopStatus) return *result.stopStatus;
  for (const Finding& finding : result.findings) {
    // Severity is declared least first, so >= reads as "at least this bad": with failOn at
    // warning, a short_links finding counts and a near_capacity one, an info, does not.
    if (checkKindRow(finding.kind).severity >= failOn) return kFindingsStatus;
  }
  return 0;
}

std::string_view checkTitle(CheckKind kind) {
  return checkKindRow(kind).title;
}

std::string_view checkKey(CheckKind kind) {
  return checkKindRow(kind).key;
}

std::string findingText(const Finding& finding) {
  return readableText(finding.text, finding.shiftJis);
}

// In the user's language: the message translated, each value made readable as the text is.
std::string findingTextShown(const Finding& finding) {
  // Without values the ready-made text is shown, untranslated.
  if (finding.values.empty()) return findingText(finding);
  std::vector<std::string> values;
  for (const std::string& value : finding.values) {
    values.push_back(readableText(value, finding.shiftJis));
  }
  // The message is looked up before the values go in, since once filled in it would differ from
  // file to file.
  return formatText(tr(finding.message), values);
}

std::string findingTextIn(const Finding& finding, Language language) {
  if (finding.values.empty()) return findingText(finding);
  std::vector<std::string> values;
  for (const std::string& value : finding.values) {
    values.push_back(readableText(value, finding.shiftJis));
  }
  return formatText(trIn(language, finding.message), values);
}

std::string findingRows(const Finding& finding, Language language) {
  return rowsIn(finding.rows, language);
}

std::string checkSummary(const CheckResult& result, size_t itemsEach) {
  std::string text = formatText(tr("check of %s"), {result.railwayDataFile}) + "\n";
  // Counts for all checks come first; a second pass then gives details for those that found
  // something.
  for (const CheckKindRow& row : kCheckKinds) {
    CheckKind kind = row.kind;
    text += formatText(tr("%s: %s"), {titleShown(kind), std::to_string(result.of(kind).size())});
    text += "\n";
  }
  for (const CheckKindRow& row : kCheckKinds) {
    CheckKind kind = row.kind;
    std::vector<const Finding*> found = result.of(kind);
    if (found.empty()) continue;
    text += "\n";
    // Translators: a check's severity (info, warning, error) and its title, over its findings.
    text += formatText(tr("%s: %s:"), {severityShown(row.severity), titleShown(kind)});
    text += "\n";
    for (size_t i = 0; i < found.size() && i < itemsEach; ++i) {
      text +=
          "  " + formatText(tr("%s: %s"), {rowsShown(found[i]->rows), findingTextShown(*found[i])});
      text += "\n";
    }
    // With 12 findings and itemsEach at 10, ten are listed and this line tells of 2 more;
    // itemsEach at 0 leaves just this line.
    if (found.size() > itemsEach) {
      text += "  " +
              formatText(tr("... %s more (--check --json lists them all)"),
                         {std::to_string(found.size() - itemsEach)}) +
              "\n";
    }
  }
  return text;
}

std::string checkJson(const CheckResult& result, Severity failOn) {
  std::string out = "{\"file\":";
  appendJsonString(result.railwayDataFile, out);
  // The status is worked out with the same failOn that is written beside it, so the two agree.
  out += ",\"status\":" + std::to_string(checkExitStatus(result, failOn)) + ",\"fail_on\":";
  appendJsonString(severityName(failOn), out);
  out += ",\"checks\":[";
  for (const CheckKindRow& row : kCheckKinds) {
    CheckKind kind = row.kind;
    std::vector<const Finding*> found = result.of(kind);
    // A comma goes before each row but the first; the test by kind holds because no kind has two
    // rows.
    if (kind != kCheckKinds.front().kind) out += ",";
    out += "\n{\"check\":";
    appendJsonString(checkKey(kind), out);
    out += ",\"title\":";
    appendJsonString(checkTitle(kind), out);
    out += ",\"severity\":";
    appendJsonString(severityName(row.severity), out);
    out += ",\"count\":" + std::to_string(found.size()) + ",\"items\":[";
    for (size_t i = 0; i < found.size(); ++i) {
      if (i > 0) out += ",";
      appendJsonFinding(*found[i], out);
    }
    out += "]}";
  }
  out += "\n]}\n";
  return out;
}

}  // namespace railconv
