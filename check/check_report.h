// How railconv-export --check reports what it found: a summary for a person (one line per
// check with its count, then the first items of each) and the whole list as JSON. Both are
// UTF-8; the Shift-JIS names in the findings are converted here.
#pragma once

#include <string>
#include <string_view>

#include "check/data_check.h"
#include "messages/messages.h"

namespace railconv {

// The exit status of a check: railconv's failure number (or 1 for a capacity limit) when a
// fault stopped the reading, 5 when a finding is of `failOn`'s severity or worse, 0 when none
// is. The default, info, makes any finding count.
inline constexpr int kFindingsStatus = 5;
int checkExitStatus(const CheckResult& result, Severity failOn = Severity::info);

// What a check is called in the summary ("unnamed stations") and in the JSON
// ("unnamed_stations").
std::string_view checkTitle(CheckKind kind);
std::string_view checkKey(CheckKind kind);

// The summary, with up to `itemsEach` items of each check that found any, under the check's
// severity and title.
std::string checkSummary(const CheckResult& result, size_t itemsEach);

// {"file": ..., "status": N, "fail_on": LEVEL, "checks": [{"check": KEY, "title": ...,
// "severity": LEVEL, "count": N, "items": [{"kind": KEY, "severity": LEVEL, "rows": [...],
// "text": ..., and the finding's fields: "station": CODE, "position": [LON, LAT], ...}, ...]},
// ...]}, every check listed, in the summary's order. The keys stay as they are: programs read
// them.
std::string checkJson(const CheckResult& result, Severity failOn = Severity::info);

// A finding's text in UTF-8, as the JSON and the map show it (English).
std::string findingText(const Finding& finding);
// The same in the user's language, as the text report shows it.
std::string findingTextShown(const Finding& finding);
// The same in `language` and UTF-8 whatever the console takes, as the map page shows it.
std::string findingTextIn(const Finding& finding, Language language);
// Its rows as the map page shows them, in `language`: "row 8", "rows 57, 56".
std::string findingRows(const Finding& finding, Language language);

}  // namespace railconv
