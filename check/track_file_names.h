// The track file names built so far, and whether a new one is one file with an earlier one:
// the same name; the same name where file names are UTF-8 (a character without a UTF-8 form
// becomes "_"); or, on Windows, a name that differs only in letter case.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "textio/shift_jis_utf8.h"

namespace railconv {

class TrackFileNames {
 public:
  struct NameSeen {
    std::string name;
    int64_t row;
    int64_t routeCode;
  };
  enum class Clash { none, sameName, sameUtf8Name, sameFoldedName };
  struct Seen {
    Clash clash = Clash::none;
    const NameSeen* earlier = nullptr;  // the name it clashes with
  };

  // Notes `name`, the track file of `routeCode` built at input row `row`; the first clash
  // found, in the order above, and what it clashes with.
  Seen see(const std::string& name, int64_t row, int64_t routeCode);

 private:
  std::map<std::string, NameSeen> namesSeen_;
  std::map<std::string, NameSeen> utf8Seen_;
  Utf8Text fileNameText_{TextRule::fileName};
  std::map<std::string, NameSeen> foldedSeen_;
};

// The letters whose case Windows folds in a file name, as Shift-JIS: ASCII, and the full-width
// Latin, Greek and Cyrillic letters, folded to capitals.
std::string caseFolded(std::string_view name);

}  // namespace railconv
