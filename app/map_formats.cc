#include "app/map_formats.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "app/check_run.h"
#include "features/export_failure.h"
#include "map/html_map.h"
#include "map/svg_map.h"
#include "network/datum.h"

namespace railconv {
namespace {

using MapRenderer = std::string (*)(const NetworkFeatures&, const MapOptions&);

[[noreturn]] void refuse(std::string_view what, int error) {
  throw ExportFailure(kOutputRefusedStatus, std::string(what) + ": " + std::strerror(error));
}

// Writes `bytes` as the new file `path`, the whole of it or an ExportFailure.
void writeNewFile(const std::filesystem::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) refuse("cannot create the file", errno);
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      int error = written < 0 ? errno : EIO;
      ::close(fd);
      refuse("cannot write the file", error);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (::close(fd) != 0) refuse("cannot write the file", errno);
}

class MapWriter : public NetworkWriter {
 public:
  MapWriter(MapRenderer render, MapOptions options, std::vector<NetworkLayer> layers,
            bool withProblems)
      : render_(render),
        options_(std::move(options)),
        layers_(std::move(layers)),
        withProblems_(withProblems) {}

  std::vector<WrittenLayer> write(const NetworkFeatures& features, const OutputCrs& crs,
                                  const std::filesystem::path& target,
                                  ProgressReport& progress) override {
    MapOptions options = options_;
    options.crsName = mapCrsName(crs);
    // The page's problems layer: the data check over the same file, read once more.
    if (withProblems_ && !options.problemsFrom.empty()) {
      options.problems = mapProblemsOf(options.problemsFrom);
    }
    std::string map = render_(features, options);
    progress.advance(0.9);
    writeNewFile(target, map);
    progress.advance(1);
    // A map draws stations and routes: those of them that were chosen.
    std::vector<WrittenLayer> drawn;
    for (NetworkLayer layer : layers_) {
      if (layer == NetworkLayer::stations) {
        drawn.push_back({"stations", static_cast<int64_t>(features.stations.size())});
      } else if (layer == NetworkLayer::routes) {
        drawn.push_back({"routes", static_cast<int64_t>(features.routes.size())});
      }
    }
    return drawn;
  }

 private:
  MapRenderer render_;
  MapOptions options_;
  std::vector<NetworkLayer> layers_;
  bool withProblems_;
};

ExportFormat mapFormat(std::string name, std::string description,
                       std::vector<std::string> extensions, MapRenderer render,
                       const MapOptions& options, bool withProblems) {
  ExportFormat format;
  format.name = std::move(name);
  format.description = std::move(description);
  format.extensions = std::move(extensions);
  format.makeWriter = [render, options, withProblems](const WriteOptions& write) {
    return std::make_unique<MapWriter>(render, options, write.layers, withProblems);
  };
  return format;
}

}  // namespace

std::string mapCrsName(const OutputCrs& crs) {
  std::string name = crs.epsg == kTokyoEpsg
                         ? "Tokyo datum (EPSG:" + std::to_string(kTokyoEpsg) + ")"
                         : "WGS 84 (EPSG:" + std::to_string(kWgs84Epsg) + ")";
  if (!crs.operation.empty()) name += " by " + crs.operation;
  return name;
}

MapOptions mapOptionsOf(const ExportOptions& options) {
  MapOptions map;
  map.size = options.mapSize;
  map.title =
      options.mapTitle.value_or(std::filesystem::path(options.railwayDataFile).filename().string());
  map.problemsFrom = options.railwayDataFile;
  return map;
}

std::vector<ExportFormat> mapFormats(const MapOptions& options) {
  return {
      mapFormat("SVG", "map of the network as an SVG picture (railconv)", {".svg"}, renderSvgMap,
                options, false),
      mapFormat("HTML", "map of the network as an offline page: pan, zoom, search (railconv)",
                {".html", ".htm"}, renderHtmlMap, options, true),
  };
}

}  // namespace railconv
