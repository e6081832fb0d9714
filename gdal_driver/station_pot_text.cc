/*
 * Reads station.pot text line by line into points and keeps the datum line seen last. A trimmed
 * line is blank, a DAT line or a candidate point. A candidate is cut into values by key and its
 * position turned into degrees; one without a valid position is skipped with a reason that the
 * parser holds until the next line.
 */
#include "gdal_driver/station_pot_text.h"

#include <array>
#include <cmath>
#include <map>

#include "gdal_driver/text_numbers.h"

namespace railconv {
namespace {

constexpr std::array<std::string_view, 7> kKeys{"tex", "ido", "kei", "alt", "col", "pda", "pti"};

bool isKnownKey(std::string_view key) {
  for (std::string_view known : kKeys) {
    if (equalsNoCase(key, known)) return true;
  }
  return false;
}

std::string lowerKey(std::string_view key) {
  std::string lower(key);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The values of a point line by key: "tex=A/B/ido=..." gives tex "A/B".
std::map<std::string, std::string> valuesOf(std::string_view rest) {
  std::map<std::string, std::string> values;
  std::string* last = nullptr;
  while (true) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    size_t equals = part.find('=');
    std::string_view key = part.substr(0, equals);
    if (equals != std::string_view::npos && isKnownKey(key)) {
      // A repeated key overwrites its earlier value. The pointer stays valid because a std::map
      // does not move its values when others are added.
      last = &values[lowerKey(key)];
      *last = std::string(part.substr(equals + 1));
    } else if (last != nullptr) {
      // A part without a known key belongs to the value before it, with the slash put back:
      // "tex=A/B=C" gives tex "A/B=C". Such parts ahead of the first known key are dropped.
      last->append("/").append(part);
    }
    if (slash == std::string_view::npos) return values;
    rest.remove_prefix(slash + 1);
  }
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "038'10'17'8" (degrees, minutes, seconds, tenths), "038'10'17.8", or "38.17161".
std::optional<double> degreesOf(std::string_view text, double limit) {
  text = trimBlanks(text);
  // The sign is taken off first, so that minutes and seconds add to the size of the angle, and put
  // back after the limit check.
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    size_t end = text.find('\'', at);
    parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  std::optional<double> degrees;
  if (parts.size() == 1) {
    degrees = decimalOf(parts[0]);
  } else if (parts.size() == 3 || parts.size() == 4) {
    std::optional<double> seconds = decimalOf(parts[2]);
    if (!allDigits(parts[0]) || !allDigits(parts[1]) || !seconds || *seconds < 0) {
      return std::nullopt;
    }
    if (parts.size() == 4) {
      if (!allDigits(parts[2]) || !allDigits(parts[3]) || parts[3].size() != 1) return std::nullopt;
      *seconds += (parts[3][0] - '0') / 10.0;
    }
    double minutes = *decimalOf(parts[1]);
    if (minutes >= 60 || *seconds >= 60) return std::nullopt;
    // 038'10'17'8 gives 38 + 10/60 + 17.8/3600, about 38.17161.
    degrees = *decimalOf(parts[0]) + minutes / 60 + *seconds / 3600;
  }
  // Two parts, or more than four, leave the degrees empty and end here.
  if (!degrees || *degrees < 0 || *degrees > limit) return std::nullopt;
  return negative ? -*degrees : *degrees;
}

// railconv's own lines: the label between "ORD=POI/tex=" and a tail of fixed width, so that
// it is read whole whatever it holds.
constexpr std::string_view kRailconvStart = "ORD=POI/tex=";
constexpr size_t kRailconvTail = 5 + 11 + 5 + 11 + 41;  // "/ido=", "/kei=", "/alt=.../pti=..."

// Offsets count from the start of the tail: "/ido=" and eleven bytes make 16, and the same again
// for "/kei=" makes 32.
bool hasRailconvLayout(std::string_view line) {
  if (!line.starts_with(kRailconvStart) || line.size() < kRailconvStart.size() + kRailconvTail) {
    return false;
  }
  std::string_view tail = line.substr(line.size() - kRailconvTail);
  return tail.starts_with("/ido=") && tail.substr(16, 5) == "/kei=" &&
         tail.substr(32).starts_with("/alt=");
}

std::optional<PotPoint> pointOf(std::string_view line, std::string& why) {
  size_t slash = line.find('/');
  if (slash == std::string_view::npos ||
      !equalsNoCase(trimBlanks(line.substr(0, slash)), "ORD=POI")) {
    why = "not a point line";
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  if (hasRailconvLayout(line)) {
    size_t labelSize = line.size() - kRailconvStart.size() - kRailconvTail;
    // The tail's leading slash is left off. The label is set after the tail is parsed and never
    // searched for keys, so a label such as "A/ido=1" cannot replace the latitude.
    values = valuesOf(line.substr(line.size() - kRailconvTail + 1));
    values["tex"] = std::string(line.substr(kRailconvStart.size(), labelSize));
  } else {
    values = valuesOf(line.substr(slash + 1));
  }
  // A key that the line lacks reads as empty text, since operator[] adds it.
  std::optional<double> lat = degreesOf(values["ido"], 90);
  std::optional<double> lon = degreesOf(values["kei"], 180);
  if (!lat || !lon) {
    why = "a point without a position";
    return std::nullopt;
  }
  PotPoint point{values["tex"],
                 *lat,
                 *lon,
                 decimalOf(trimBlanks(values["alt"])),
                 std::nullopt,
                 std::string(trimBlanks(values["pda"])),
                 std::string(trimBlanks(values["pti"]))};
  std::optional<double> colour = decimalOf(trimBlanks(values["col"]));
  // The range is tested before the cast, which is undefined for a value that an int cannot hold.
  // 12 is kept; 12.5 leaves the colour unset, and the point is still returned.
  if (colour && std::abs(*colour) < 1e9 && *colour == static_cast<int>(*colour)) {
    point.colour = static_cast<int>(*colour);
  }
  return point;
}

}  // namespace

bool looksLikeStationPot(std::string_view start) {
  std::string_view first = trimBlanks(firstFilledLine(start));
  return startsWithNoCase(first, "DAT=") || startsWithNoCase(first, "ORD=POI/");
}

std::optional<PotPoint> StationPotParser::read(const TextLine& line) {
  // Cleared for every line, so that lastSkipped() speaks of this one alone.
  skipped_.reset();
  std::string_view text = trimBlanks(line.text);
  if (text.empty()) return std::nullopt;
  if (startsWithNoCase(text, "DAT=")) {
    datumLine_ = std::string(text);
    // A later DAT line replaces the earlier datum, even when its own name gives none.
    datum_ = textDatumNamed(text.substr(4));
    return std::nullopt;
  }
  std::string why;
  std::optional<PotPoint> point = pointOf(text, why);
  if (!point) skipped_ = SkippedLine{line.number, why};
  return point;
}

StationPotContent readStationPot(std::string_view bytes) {
  StationPotContent content;
  StationPotParser parser;
  for (const TextLine& line : textLinesOf(bytes)) {
    if (std::optional<PotPoint> point = parser.read(line)) {
      content.points.push_back(std::move(*point));
    } else if (parser.lastSkipped()) {
      // Blank and DAT lines give no point either, but they set no skip and so are not recorded.
      content.skipped.push_back(*parser.lastSkipped());
    }
  }
  content.datumLine = parser.datumLine();
  content.datum = parser.datum();
  return content;
}

}  // namespace railconv
