#include "check/track_file_names.h"

namespace railconv {

TrackFileNames::Seen TrackFileNames::see(const std::string& name, int64_t row, int64_t routeCode) {
  auto [exact, added] = namesSeen_.try_emplace(name, NameSeen{name, row, routeCode});
  if (!added) return {Clash::sameName, &exact->second};
  auto [utf8, firstOfUtf8] =
      utf8Seen_.try_emplace(fileNameText_.utf8Of(name), NameSeen{name, row, routeCode});
  if (!firstOfUtf8) return {Clash::sameUtf8Name, &utf8->second};
  auto [folded, firstOfCase] =
      foldedSeen_.try_emplace(caseFolded(name), NameSeen{name, row, routeCode});
  if (!firstOfCase) return {Clash::sameFoldedName, &folded->second};
  return {};
}

// The letters whose case Windows folds in a file name, as Shift-JIS: ASCII, and the full-width
// Latin, Greek and Cyrillic letters. Two-byte characters stay whole, so a trail byte that
// looks like an ASCII letter is never folded.
std::string caseFolded(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char lead = static_cast<unsigned char>(name[i]);
    bool twoBytes =
        ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && i + 1 < name.size();
    if (!twoBytes) {
      folded.push_back(static_cast<char>(lead >= 'a' && lead <= 'z' ? lead - 0x20 : lead));
      continue;
    }
    unsigned code = lead << 8 | static_cast<unsigned char>(name[i + 1]);
    if (code >= 0x8281 && code <= 0x829A) code -= 0x21;  // ａ-ｚ to Ａ-Ｚ
    if (code >= 0x83BF && code <= 0x83D6) code -= 0x20;  // α-ω to Α-Ω
    if (code >= 0x8470 && code <= 0x847E) code -= 0x30;  // а-н to А-Н
    if (code >= 0x8480 && code <= 0x8491) code -= 0x31;  // о-я to О-Я
    folded.push_back(static_cast<char>(code >> 8));
    folded.push_back(static_cast<char>(code & 0xFF));
    ++i;
  }
  return folded;
}

}  // namespace railconv
