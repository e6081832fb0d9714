// The lines of the small text files that railconv writes (track files, station.pot), as older
// writers of the same formats wrote them too: rows end at LF or CR LF (a lone CR is part of
// the line, as it may be of a name); a line is numbered from 1 as an editor counts it. Keys and
// record letters compare without case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace railconv {

struct TextLine {
  int64_t number = 0;
  std::string_view text;  // without its row end
};

// The line without the CR of a CR LF row end.
std::string_view withoutRowEnd(std::string_view line);

std::vector<TextLine> textLinesOf(std::string_view bytes);

// A line that a reader skipped, for a warning: "line 12: not a point".
struct SkippedLine {
  int64_t number = 0;
  std::string reason;
};

bool startsWithNoCase(std::string_view text, std::string_view start);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string_view trimBlanks(std::string_view text);
bool isBlankLine(std::string_view text);

// The first line that is not blank, or an empty view.
std::string_view firstFilledLine(std::string_view bytes);

}  // namespace railconv
