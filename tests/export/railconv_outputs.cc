/*
 * Runs the railconv binary, then parses the files it leaves in the folder into values a test can
 * compare. Both parsers split a file into rows first and cut fields at fixed widths. Exit status
 * and messages are returned next to whatever files exist, so a run with a nonzero status can be
 * examined too.
 */
#include "tests/export/railconv_outputs.h"

#include <sstream>

#include "tests/gis/tool_run.h"

namespace railconv::export_test {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> rowsOf(const std::string& bytes) {
  std::vector<std::string> rows;
  std::istringstream in(bytes);
  std::string row;
  while (std::getline(in, row)) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

std::vector<PotStation> readStationPot(const fs::path& file) {
  std::vector<PotStation> stations;
  for (const std::string& row : rowsOf(gis_test::readFileBytes(file))) {
    if (!row.starts_with("ORD=POI/tex=")) continue;
    // Searched from the end of the row, so a label that itself holds "/ido=" or "/kei=" is not cut
    // short.
    size_t ido = row.rfind("/ido=");
    size_t kei = row.rfind("/kei=");
    PotStation station;
    station.label = row.substr(12, ido - 12);
    station.latTenths = tenthsOfCoordinateText(row.substr(ido + 5, 11));
    station.lonTenths = tenthsOfCoordinateText(row.substr(kei + 5, 11));
    stations.push_back(station);
  }
  return stations;
}

std::vector<TrackSegment> readTrackFile(const fs::path& file) {
  std::vector<TrackSegment> segments;
  for (const std::string& row : rowsOf(gis_test::readFileBytes(file))) {
    if (row == "H  LATITUDE    LONGITUDE") {
      // Each column header opens a segment, even one that gets no points; point rows before the
      // first header are dropped.
      segments.emplace_back();
    } else if (row.starts_with("T  N") && !segments.empty()) {
      segments.back().push_back({row.substr(4, 10), row.substr(16, 11)});
    }
  }
  return segments;
}

}  // namespace

int32_t tenthsOfCoordinateText(const std::string& text) {
  int degrees = std::stoi(text.substr(0, 3));
  int minutes = std::stoi(text.substr(4, 2));
  int seconds = std::stoi(text.substr(7, 2));
  int tenths = std::stoi(text.substr(10, 1));
  // 038'10'17'8 gives ((38 * 60 + 10) * 60 + 17) * 10 + 8 = 1374178.
  return ((degrees * 60 + minutes) * 60 + seconds) * 10 + tenths;
}

RailconvOutputs runRailconv(const fs::path& folder, const std::string& railwayDataFile) {
  // Tools run in C.UTF-8, so railconv names the track files in UTF-8, as the export's
  // track_file field has them.
  gis_test::ToolResult run = gis_test::runTool({RAILCONV_BINARY}, railwayDataFile + "\n", folder);
  RailconvOutputs outputs;
  outputs.console = run.out;
  outputs.errors = run.err;
  outputs.status = run.status;
  // A run that stopped early may have left no station.pot; the stations then stay empty.
  if (fs::exists(folder / "station.pot")) outputs.stations = readStationPot(folder / "station.pot");
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".trk") {
      outputs.tracks[entry.path().filename().string()] = readTrackFile(entry.path());
    }
  }
  return outputs;
}

}  // namespace railconv::export_test
