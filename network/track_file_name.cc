#include "network/track_file_name.h"

#include "network/file_name_characters.h"
#include "network/route_resolution.h"
#include "textio/number_format.h"

namespace railconv {

std::string codePrefix(int64_t code) {
  int64_t quotient = code / 1000000;
  std::string prefix;
  appendZeroPaddedInt(prefix, quotient, 2, quotient >= 0 && quotient <= 9 ? 2 : 1);
  return prefix;
}

std::string trackFileName(const RouteEntry& route) {
  std::string name;
  if (!holdsUnnamedMarker(route.name)) name = codePrefix(route.code);
  name += textBeforeFirstBlank(route.name);
  // The whole name: a prefix too can hold a character the host refuses ("**" for a code
  // of more than eight digits).
  return hostFileNameCharacters(name) + ".trk";
}

}  // namespace railconv
