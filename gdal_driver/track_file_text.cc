/*
 * Reads track text line by line into points, keeping between lines what a later point depends on:
 * the unit, the segment and a name still waiting for its segment. read() picks the handler by the
 * line's first letter; header() stores a name or begins a segment, and point() parses its row in
 * the current unit and begins a segment itself when none is ready. Lines therefore have to come in
 * file order. readTrackFile() runs one parser over a whole buffer and gathers the points under
 * their segments.
 */
#include "gdal_driver/track_file_text.h"

#include <cmath>

#include "gdal_driver/text_numbers.h"

namespace railconv {
namespace {

constexpr double kNoAltitude = -9999;

std::vector<std::string_view> blankSeparatedWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    size_t end = text.find_first_of(" \t", at);
    words.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) return words;
    at = end;
  }
}

// The text after a record's letter: "H  LATITUDE" gives "LATITUDE".
std::string_view recordText(std::string_view line) {
  return trimBlanks(line.substr(1));
}

// Degrees from "N35.6895" (or "N3541.37" in degrees and minutes); the hemisphere letter
// gives the sign.
std::optional<double> coordinateOf(std::string_view word, char positive, char negative,
                                   PositionUnit unit, double limit) {
  if (word.size() < 2) return std::nullopt;
  // Clearing bit 0x20 makes an ASCII letter upper case, so "n" counts as "N".
  char hemisphere = static_cast<char>(word.front() & ~0x20);
  if (hemisphere != positive && hemisphere != negative) return std::nullopt;
  std::optional<double> value = decimalOf(word.substr(1));
  // The letter alone carries the sign, so "S-35.5" is refused rather than turned north.
  if (!value || *value < 0) return std::nullopt;
  double degrees = *value;
  if (unit == PositionUnit::degreesMinutes) {
    // 3541.37 splits into 35 whole degrees and 41.37 minutes, giving 35 + 41.37 / 60 = 35.6895;
    // 3560 is refused, as its minutes reach 60.
    double whole = std::floor(*value / 100);
    double minutes = *value - whole * 100;
    if (minutes >= 60) return std::nullopt;
    degrees = whole + minutes / 60;
  }
  if (degrees > limit) return std::nullopt;
  return hemisphere == negative ? -degrees : degrees;
}

// "T  N35.6895000 E139.6917000 [01-JAN-95 00:00:00 [-9999]]"; a hemisphere letter may stand
// apart from its number ("N 1.0000000": railconv's F10.7 of a latitude under 10 degrees).
std::optional<TrackPointRow> pointOf(std::string_view line, PositionUnit unit) {
  std::vector<std::string_view> given = blankSeparatedWords(line.substr(1));
  std::vector<std::string> words;
  for (size_t i = 0; i < given.size(); ++i) {
    std::string word(given[i]);
    // Joining stops once two words stand, so only the position is mended: "N", "1.0000000",
    // "E139.6917000" become "N1.0000000" and "E139.6917000", while a one-character word later in
    // the row stays on its own.
    bool loneLetter = words.size() < 2 && word.size() == 1 && i + 1 < given.size();
    if (loneLetter) word += given[++i];
    words.push_back(std::move(word));
  }
  // Two words are a bare position, four add a date and a time, five an altitude as well; three
  // would be a date without its time.
  if (words.size() < 2 || words.size() > 5 || words.size() == 3) return std::nullopt;
  std::optional<double> lat = coordinateOf(words[0], 'N', 'S', unit, 90);
  std::optional<double> lon = coordinateOf(words[1], 'E', 'W', unit, 180);
  if (!lat || !lon) return std::nullopt;
  TrackPointRow point{*lat, *lon, {}, {}, std::nullopt};
  if (words.size() >= 4) {
    point.date = words[2];
    point.time = words[3];
  }
  if (words.size() == 5) {
    std::optional<double> altitude = decimalOf(words[4]);
    if (!altitude) return std::nullopt;
    if (*altitude != kNoAltitude) point.altitude = altitude;
  }
  return point;
}

// The headers of the file's own sections, each of several words; any other header names the
// segment after it (railconv's names are one word: "NAME(0001)").
bool isSectionHeader(const std::vector<std::string_view>& words) {
  if (words.size() < 2) return false;
  for (std::string_view header : {"SOFTWARE", "COORDINATE", "R", "IDNT", "RTE", "LATITUDE"}) {
    if (equalsNoCase(words[0], header)) return true;
  }
  return false;
}

bool isColumnHeader(const std::vector<std::string_view>& words) {
  return words.size() >= 2 && equalsNoCase(words[0], "LATITUDE") &&
         equalsNoCase(words[1], "LONGITUDE");
}

// "G Tokyo                116 +7.398450e+02 ...": the name between the letter G and the
// columns of numbers.
std::string_view datumNameOf(std::string_view text) {
  if (startsWithNoCase(text, "G ")) text = trimBlanks(text.substr(2));
  // Two blanks end the name, so single blanks inside it are kept; where no two blanks follow, find
  // gives npos and the whole text is the name.
  return text.substr(0, text.find("  "));
}

}  // namespace

bool looksLikeTrackFile(std::string_view start) {
  std::string_view first = firstFilledLine(start);
  return first.size() > 1 && (first.front() == 'H' || first.front() == 'h') &&
         (first[1] == ' ' || first[1] == '\t') &&
         startsWithNoCase(recordText(first), "SOFTWARE NAME");
}

std::optional<TrackPointRow> TrackFileParser::read(const TextLine& line) {
  skipped_.reset();
  if (isBlankLine(line.text)) return std::nullopt;
  // The first byte is taken untrimmed, so a line with blanks before its letter falls to the
  // default and is skipped.
  switch (static_cast<char>(line.text.front() & ~0x20)) {
    case 'H':
      header(recordText(line.text));
      return std::nullopt;
    case 'I':
      return std::nullopt;
    case 'U':
      units(line);
      return std::nullopt;
    case 'M':
      datumLine_ = std::string(trimBlanks(line.text));
      datum_ = textDatumNamed(datumNameOf(recordText(line.text)));
      return std::nullopt;
    case 'T':
      return point(line);
    default:
      skip(line, "not a line of a track file");
      return std::nullopt;
  }
}

void TrackFileParser::beginSegment() {
  segmentName_ = std::move(pendingName_);
  // Emptied so that the name serves one segment only and point() does not begin another at the
  // next row.
  pendingName_.clear();
  ++segmentNumber_;
}

void TrackFileParser::header(std::string_view text) {
  std::vector<std::string_view> words = blankSeparatedWords(text);
  // This test has to come before isSectionHeader(), which also takes LATITUDE and would swallow
  // the header that begins a segment.
  if (isColumnHeader(words)) return beginSegment();
  if (words.size() >= 2 && equalsNoCase(words[0], "TN")) {
    // Cut from the text rather than joined from the words, so the blanks inside a name survive.
    pendingName_ = std::string(trimBlanks(text.substr(2)));
    return;
  }
  if (isSectionHeader(words)) return;
  pendingName_ = std::string(text);
}

void TrackFileParser::units(const TextLine& line) {
  std::vector<std::string_view> words = blankSeparatedWords(recordText(line.text));
  std::string_view unit = words.empty() ? "" : words.back();
  if (equalsNoCase(unit, "DEG")) {
    unit_ = PositionUnit::degrees;
  } else if (equalsNoCase(unit, "DM")) {
    unit_ = PositionUnit::degreesMinutes;
  } else {
    skip(line, "positions in an unknown unit (kept as degrees)");
  }
}

std::optional<TrackPointRow> TrackFileParser::point(const TextLine& line) {
  std::optional<TrackPointRow> point = pointOf(line.text, unit_);
  if (!point) {
    skip(line, "not a track point");
    return std::nullopt;
  }
  // A track without segment headers, or a named one without its column header.
  if (segmentNumber_ == 0 || !pendingName_.empty()) beginSegment();
  return point;
}

void TrackFileParser::skip(const TextLine& line, std::string reason) {
  skipped_ = SkippedLine{line.number, std::move(reason)};
}

TrackFileContent readTrackFile(std::string_view bytes) {
  TrackFileContent content;
  TrackFileParser parser;
  for (const TextLine& line : textLinesOf(bytes)) {
    std::optional<TrackPointRow> point = parser.read(line);
    if (parser.lastSkipped()) content.skipped.push_back(*parser.lastSkipped());
    // A line begins at most one segment, so one push keeps the list level with the parser's
    // number; a column header without rows leaves an empty segment. This has to precede storing
    // the point, which goes into back().
    if (static_cast<int64_t>(content.segments.size()) < parser.segmentNumber()) {
      content.segments.push_back({parser.segmentName(), {}});
    }
    if (!point) continue;
    content.hasTimes = content.hasTimes || !point->date.empty();
    content.hasAltitudes = content.hasAltitudes || point->altitude.has_value();
    content.segments.back().points.push_back(std::move(*point));
  }
  // Taken after the last line, so a datum line counts wherever it stands in the file.
  content.datumLine = parser.datumLine();
  content.datum = parser.datum();
  return content;
}

}  // namespace railconv
