/*
 * Builds station and route names by joining random Shift-JIS pieces, and records which track file
 * names are taken. routeName picks a builder by kind; the caller passes a rising attempt number
 * until TrackFileNames::claim accepts the result. Early attempts rely on new draws, later ones add
 * the attempt number to the stem, so the search comes to an end. Claims compare cleaned names, so
 * two names that differ just in their blanks count as the same. The number and order of draws from
 * the shared Random decide every later name.
 */
#include "tools/railgen/names.h"

#include <initializer_list>

#include "tools/railgen/vocabulary.h"

namespace railgen {
namespace {

namespace v = vocabulary;

constexpr std::string_view kJrPrefix = "\x82\x69\x82\x71";  // ＪＲ
constexpr int kAttemptsBeforeNumbering = 16;

bool isLeadByte(unsigned char b) {
  // The gap from 0xA0 to 0xDF holds the one-byte half-width katakana. A trail byte can fall in
  // these ranges too, so the test means something only at a character boundary, reached by walking
  // from the start of the text.
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string fullWidthNumber(int n) {
  // Each decimal digit becomes two bytes, so 16 gives four.
  std::string digits = std::to_string(n);
  std::string out;
  for (char d : digits) {
    out.push_back(v::kFullWidthDigitLead);
    out.push_back(static_cast<char>(v::kFullWidthZeroTrail + (d - '0')));
  }
  return out;
}

// Most names are written solid; some operators separate the company from the line with
// an ASCII blank or a full-width space, which the converter removes.
std::string_view wordSeparator(Random& random) {
  const double u = random.unit();
  if (u < 0.70) return "";
  if (u < 0.88) return " ";
  return v::kFullWidthSpace;
}

// Past the first attempts a full-width serial number makes the stem unique.
std::string numbered(std::string_view stem, int attempt, std::string_view suffix) {
  std::string name(stem);
  if (attempt >= kAttemptsBeforeNumbering) name += fullWidthNumber(attempt);
  name += suffix;
  return name;
}

std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}

// Every draw below is a statement of its own: the operands of one expression may be
// evaluated in any order, and the names must not depend on the compiler.

std::string jrLineName(Random& random, int attempt) {
  // Below 0.45 a region word, half of them with the main line suffix; from 0.45 to 0.9 one place
  // word; above that two place words.
  const double u = random.unit();
  std::string stem;
  std::string_view suffix = v::kLineSuffix;
  if (u < 0.45) {
    stem = random.pick(v::kRegionWords);
    if (random.chance(0.5)) suffix = v::kMainLineSuffix;
  } else {
    stem = random.pick(v::kPlaceWords);
    if (u >= 0.9) stem += random.pick(v::kPlaceWords);
  }
  return numbered(stem, attempt, suffix);
}

std::string shinkansenName(Random& random, int attempt) {
  std::string stem(random.pick(v::kRegionWords));
  // A region word alone gives few different names, and all routes of kind 1 share one code prefix,
  // so from attempt 8 a place word goes in front, well before the number comes at 16.
  if (attempt >= kAttemptsBeforeNumbering / 2) stem.insert(0, random.pick(v::kPlaceWords));
  return numbered(stem, attempt, v::kShinkansenSuffix);
}

std::string cityTransitName(Random& random, int attempt) {
  const std::string_view city = random.pick(v::kPlaceWords);
  if (random.chance(0.1)) return numbered(city, attempt, v::kMonorailLineSuffix);
  const std::string_view transit = random.pick(v::kCityTransitWords);
  const std::string_view separator = wordSeparator(random);
  const std::string_view line = random.pick(v::kTransitLineWords);
  // The number joins the line word, not the city. The separator does nothing to make a name
  // unique, since cleaning removes it.
  return join({city, transit, separator}) + numbered(line, attempt, v::kLineSuffix);
}

std::string privateLineName(Random& random, int attempt) {
  const double u = random.unit();
  const std::string_view place = random.pick(v::kPlaceWords);
  if (u < 0.05) return numbered(place, attempt, v::kFunicularLineSuffix);
  if (u < 0.25) {
    const std::string_view piece = random.pick(v::kKanjiPieces);
    return numbered(join({place, piece}), attempt, v::kLineSuffix);
  }
  const std::string_view company = random.pick(v::kOperatorSuffixes);
  const std::string_view separator = wordSeparator(random);
  const std::string_view line = random.pick(v::kPlaceWords);
  return join({place, company, separator}) + numbered(line, attempt, v::kLineSuffix);
}

std::string thirdSectorName(Random& random, int attempt) {
  const bool twoPlaces = random.chance(0.4);
  const std::string_view first = random.pick(v::kPlaceWords);
  const std::string_view separator = twoPlaces ? std::string_view() : wordSeparator(random);
  const std::string_view second = random.pick(v::kPlaceWords);
  if (twoPlaces) return numbered(join({first, second}), attempt, v::kRailwayLineSuffix);
  return join({first, v::kRailwayCompany, separator}) + numbered(second, attempt, v::kLineSuffix);
}

std::string freightName(Random& random, int attempt) {
  const double u = random.unit();
  const std::string_view place = random.pick(v::kPlaceWords);
  if (u < 0.3) return numbered(place, attempt, v::kHarbourLineSuffix);
  if (u < 0.5) return numbered(place, attempt, v::kFreightLineSuffix);
  const std::string_view company = random.pick(v::kFreightWords);
  const std::string_view separator = wordSeparator(random);
  const std::string_view line = random.pick(v::kPlaceWords);
  return join({place, company, separator}) + numbered(line, attempt, v::kLineSuffix);
}

}  // namespace

std::string cleanedRouteName(int kind, std::string_view raw) {
  std::string out;
  if (kind == 1 || kind == 2) out = kJrPrefix;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto b = static_cast<unsigned char>(raw[i]);
    if (b == ' ') continue;
    // Double-byte characters are copied as pairs. Stepping byte by byte could take the trail byte
    // of one character and the lead byte of the next for a full-width space. A lead byte at the
    // very end has no partner and is copied alone.
    if (isLeadByte(b) && i + 1 < raw.size()) {
      if (raw.substr(i, 2) != v::kFullWidthSpace) out += raw.substr(i, 2);
      ++i;
      continue;
    }
    out.push_back(raw[i]);
  }
  return out;
}

std::string stationName(Random& random) {
  std::string name;
  if (random.chance(0.15)) name += random.pick(v::kStationPrefixes);
  if (random.chance(0.5)) {
    name += random.pick(v::kPlaceWords);
  } else {
    name += random.pick(v::kKanjiPieces);
    name += random.pick(v::kKanjiPieces);
  }
  if (random.chance(0.35)) {
    // Of the names with a suffix word, one in a hundred gets an ASCII blank before it and one in a
    // hundred a full-width space.
    const double u = random.unit();
    if (u < 0.01) {
      name += ' ';
    } else if (u < 0.02) {
      name += v::kFullWidthSpace;
    }
    name += random.pick(v::kStationSuffixes);
  }
  name += v::kStationSuffix;
  return name;
}

std::string longStationName(Random& random, bool oddStart) {
  std::string name;
  if (oddStart) {
    name += v::kNumberedPrefix;
    name += '2';
  }
  // The suffix length is counted twice: once for the suffix itself and once for the piece about to
  // be added, which fits as long as a piece is no longer than the suffix.
  while (name.size() + 2 * v::kStationSuffix.size() <= kStationNameBytes) {
    name += random.pick(v::kKanjiPieces);
  }
  name += v::kStationSuffix;
  return name;
}

std::string formerStationName(std::string_view name) {
  std::string former(v::kOldPrefix);
  former += name.substr(0, kStationNameBytes - v::kOldPrefix.size());
  // Cutting must not leave half a double-byte character at the end.
  std::size_t i = 0;
  // Walks from the start because the last byte alone does not tell whether it is a lead or a trail
  // byte. If a double-byte character begins at byte 59 of 60, i + width is 61, the loop stops and
  // the name is cut to 59 bytes.
  while (i < former.size()) {
    const std::size_t width = isLeadByte(static_cast<unsigned char>(former[i])) ? 2 : 1;
    if (i + width > former.size()) break;
    i += width;
  }
  former.resize(i);
  return former;
}

std::string routeName(int kind, Random& random, int attempt) {
  switch (kind) {
    case 1:
      return shinkansenName(random, attempt);
    case 2:
      return jrLineName(random, attempt);
    case 3:
      return cityTransitName(random, attempt);
    case 5:
      return thirdSectorName(random, attempt);
    case 6:
      return freightName(random, attempt);
    default:
      return privateLineName(random, attempt);
  }
}

std::string trunkRouteName(std::size_t trunk, int attempt) {
  // Nothing is drawn here, so attempts 0 to 15 give the same name; a trunk whose name is taken
  // gets a free one from attempt 16 on, when the number is added.
  return numbered(v::kRegionWords[trunk % v::kRegionWords.size()], attempt, v::kMainLineSuffix);
}

std::string branchRouteName(std::string_view baseName, Random& random, int attempt) {
  if (attempt >= 2 * kAttemptsBeforeNumbering) {
    // The base name is too long to take a branch word; name the branch after a place.
    return numbered(random.pick(v::kPlaceWords), attempt, v::kBranchSuffix);
  }
  std::string name(baseName);
  if (random.chance(0.1)) name += ' ';
  if (random.chance(0.6)) {
    name += random.pick(v::kPlaceWords);
  } else {
    name += random.pick(v::kBranchWords);
  }
  return numbered(name, attempt, v::kBranchSuffix);
}

// Success also records the name, so claiming the same name twice fails the second time. A name
// that is too long is refused even when it is free; callers just try again. Code 12000300 falls
// under 12.
bool TrackFileNames::claim(std::int64_t routeCode, int kind, std::string_view rawName) {
  if (rawName.size() > kMaxRouteNameBytes) return false;
  return taken_.emplace(routeCode / 1000000, cleanedRouteName(kind, rawName)).second;
}

}  // namespace railgen
