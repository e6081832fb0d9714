// What railconv itself writes for a railway data file, read back for comparison with an
// export of the same file: the labels and coordinates of station.pot, and each track file's
// segments with their point rows as text.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace railconv::export_test {

struct PotStation {
  std::string label;  // Shift-JIS
  int32_t latTenths = 0;
  int32_t lonTenths = 0;
};

struct TrackPoint {
  std::string lat;  // F10.7, as written
  std::string lon;  // F11.7
};
using TrackSegment = std::vector<TrackPoint>;

struct RailconvOutputs {
  std::string console;
  std::string errors;
  int status = -1;
  std::vector<PotStation> stations;
  std::map<std::string, std::vector<TrackSegment>> tracks;  // by file name (UTF-8)
};

// Runs railconv in `folder` on `railwayDataFile` (typed at its prompt) in a UTF-8 locale, and
// reads its outputs.
RailconvOutputs runRailconv(const std::filesystem::path& folder,
                            const std::string& railwayDataFile);

// "ddd'mm'ss't" back to tenths of an arc-second.
int32_t tenthsOfCoordinateText(const std::string& text);

}  // namespace railconv::export_test
