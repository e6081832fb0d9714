#include "map/map_writer.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "features/export_failure.h"
#include "map/html_map.h"
#include "map/svg_map.h"
#include "messages/messages.h"
#include "network/datum.h"

namespace railconv {
namespace {

using MapRenderer = std::string (*)(const NetworkFeatures&, const MapOptions&);

// `what` is an English message marked for the catalog, shown translated.
[[noreturn]] void refuse(const char* what, int error) {
  const std::string reason = std::strerror(error);
  throw ExportFailure(kOutputRefusedStatus, formatText(tr("%s: %s"), {tr(what), reason}));
}

// Writes `bytes` as the new file `path`, the whole of it or an ExportFailure.
void writeNewFile(const std::filesystem::path& path, std::string_view bytes) {
#ifdef _WIN32
  // Binary, so that the C runtime writes the bytes as they are (no CR before LF).
  int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
  if (fd < 0) refuse(trLater("cannot create the file"), errno);
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      int error = written < 0 ? errno : EIO;
      ::close(fd);
      refuse(trLater("cannot write the file"), error);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
#ifdef _WIN32
  // On the disk before it is moved onto OUTPUT: the Windows build has no staging folder that
  // syncs it (a refused flush, a full or failing disk, is the write's failure).
  if (::_commit(fd) != 0) {
    int error = errno;
    ::close(fd);
    refuse(trLater("cannot write the file"), error);
  }
#endif
  if (::close(fd) != 0) refuse(trLater("cannot write the file"), errno);
}

class MapWriter : public NetworkWriter {
 public:
  MapWriter(MapRenderer render, MapOptions options, std::vector<NetworkLayer> layers,
            MapProblemsFinder findProblems)
      : render_(render),
        options_(std::move(options)),
        layers_(std::move(layers)),
        findProblems_(std::move(findProblems)) {}

  std::vector<WrittenLayer> write(const NetworkFeatures& features, const OutputCrs& crs,
                                  const std::filesystem::path& target,
                                  ProgressReport& progress) override {
    MapOptions options = options_;
    options.crsName = mapCrsName(crs, options.language);
    // The page's problems layer: the data check over the same file, read once more.
    if (findProblems_ && !options.problemsFrom.empty()) {
      options.problems = findProblems_(options.problemsFrom);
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
  MapProblemsFinder findProblems_;
};

}  // namespace

std::unique_ptr<NetworkWriter> makeSvgMapWriter(MapOptions options,
                                                std::vector<NetworkLayer> layers) {
  return std::make_unique<MapWriter>(renderSvgMap, std::move(options), std::move(layers),
                                     MapProblemsFinder());
}

std::unique_ptr<NetworkWriter> makeHtmlMapWriter(MapOptions options,
                                                 std::vector<NetworkLayer> layers,
                                                 MapProblemsFinder findProblems) {
  return std::make_unique<MapWriter>(renderHtmlMap, std::move(options), std::move(layers),
                                     std::move(findProblems));
}

std::string mapCrsName(const OutputCrs& crs, Language language) {
  std::string name = crs.epsg == kTokyoEpsg ? trIn(language, "Tokyo datum") +
                                                  " (EPSG:" + std::to_string(kTokyoEpsg) + ")"
                                            : "WGS 84 (EPSG:" + std::to_string(kWgs84Epsg) + ")";
  if (crs.operation.empty()) return name;
  // Translators: the datum the map's positions are on, and the operation that shifted them.
  return formatText(trIn(language, "%1$s by %2$s"), {name, crs.operation});
}

}  // namespace railconv
