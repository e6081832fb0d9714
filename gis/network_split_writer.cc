#include "gis/network_split_writer.h"

#include <gdal_priv.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <system_error>

#include "features/export_failure.h"
#include "gis/export_formats.h"
#include "gis/split_index.h"
#include "messages/messages.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

// A value the export cannot take is a usage error, as on the command line.
constexpr int kUsageStatus = 2;

// A group packed again takes at most this share of the weight the measure allows: the
// estimate is a line through the smallest file and the one measured, and files are not quite
// that straight.
constexpr double kBudgetMargin = 0.97;

// The layers that are written: those chosen that the format holds.
std::vector<NetworkLayer> writtenLayers(const ExportRequest& request) {
  std::vector<NetworkLayer> layers = request.options.layers;
  std::erase_if(layers, [&request](NetworkLayer layer) { return !request.format.holds(layer); });
  return layers;
}

// Tells the whole export's progress from one part's.
class PartProgress : public ProgressReport {
 public:
  PartProgress(ProgressReport& whole, double start, double share)
      : whole_(whole), start_(start), share_(share) {}
  void advance(double done) override { whole_.advance(start_ + share_ * done); }

 private:
  ProgressReport& whole_;
  double start_;
  double share_;
};

// A part's extension: OUTPUT's for the format, its layer files' (MapInfo's .tab), or the one
// its driver names (LIBKML, which shares .kml with KML for OUTPUT).
std::string partExtension(const ExportFormat& format) {
  if (!format.extensions.empty()) return format.extensions.front();
  if (!format.use.layerFileExtension.empty()) return "." + format.use.layerFileExtension;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.use.driver.c_str());
  if (driver == nullptr) return "";
  for (const char* item : {GDAL_DMD_EXTENSION, GDAL_DMD_EXTENSIONS}) {
    const char* extensions = driver->GetMetadataItem(item);
    if (extensions == nullptr || *extensions == '\0') continue;
    // "kml kmz": the first.
    const std::string_view listed(extensions);
    return "." + std::string(listed.substr(0, listed.find(' ')));
  }
  return "";
}

// Where a part goes in the folder: its file, or its folder for a format of a file a layer.
fs::path partPath(const ExportFormat& format, const WriteOptions& options, const fs::path& folder,
                  const std::string& name) {
  fs::path file = folder / (name + partExtension(format));
  return writesFolderFor(format, options, file) ? folder / name : file;
}

// The counts of `written` added to the summary's layers, by name in the order first written.
void addLayers(std::vector<WrittenLayer>& total, const std::vector<WrittenLayer>& written) {
  for (const WrittenLayer& layer : written) {
    auto same = std::find_if(total.begin(), total.end(),
                             [&layer](const WrittenLayer& t) { return t.name == layer.name; });
    if (same == total.end()) {
      total.push_back(layer);
    } else {
      same->features += layer.features;
      same->leftOut += layer.leftOut;
    }
  }
}

// The files a part at `path` is made of: a folder, or the file and those beside it that share
// its name up to the first dot.
// Throws fs::filesystem_error when the folder cannot be read.
std::vector<fs::path> partFiles(const fs::path& path) {
  std::vector<fs::path> files;
  if (fs::is_directory(path)) {
    files.push_back(path);
    return files;
  }
  const std::string stem = path.filename().string().substr(0, path.filename().string().find('.'));
  for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name == path.filename().string() || name.starts_with(stem + ".")) {
      files.push_back(entry.path());
    }
  }
  return files;
}

void removePart(const fs::path& path) {
  try {
    for (const fs::path& file : partFiles(path)) fs::remove_all(file);
  } catch (const fs::filesystem_error& error) {
    throw ExportFailure(kOutputRefusedStatus,
                        formatText(tr("cannot remove %1$s: %2$s"),
                                   {path.filename().string(), error.code().message()}));
  }
}

// A part as written, without its features (which go once it is written): where, its bytes,
// what a lighter budget can make of it, and its index row.
struct WrittenPart {
  fs::path path;
  int64_t bytes = 0;
  int64_t weight = 0;
  bool cannotBeSmaller = false;
  IndexRow row;
  std::vector<WrittenLayer> layers;   // as the writer counted them
  std::vector<std::string> warnings;  // the writer's
};

class SplitWriter {
 public:
  SplitWriter(const NetworkFeatures& features, const ExportRequest& request, const fs::path& folder,
              ExportSummary& summary, ProgressReport& progress)
      : features_(features),
        request_(request),
        folder_(folder),
        summary_(summary),
        progress_(progress) {}

  void write() {
    std::error_code error;
    if (!fs::create_directory(folder_, error)) {
      throw ExportFailure(kOutputRefusedStatus,
                          formatText(tr("cannot make the folder: %s"), {error.message()}));
    }
    const int64_t limit = request_.split.maxBytes;
    if (limit > 0) checkTheSmallestFileFits(limit);
    SplitBudgets budgets;
    std::map<std::string, std::vector<WrittenPart>> groups;  // as written, by group
    std::vector<std::string> order;                          // the groups in the parts' order
    std::vector<std::string> changed;  // the groups to write this round: all at first
    bool first = true;
    while (first || !changed.empty()) {
      std::vector<NetworkPart> parts = splitNetwork(features_, request_.split, layers_, budgets);
      if (first) order = groupOrder(parts);
      writeGroups(std::move(parts), first, changed, groups);
      first = false;
      changed = lighterBudgets(groups, limit, budgets);
    }
    std::vector<IndexRow> rows;
    int64_t over = 0;
    for (const std::string& group : order) {
      for (const WrittenPart& written : groups[group]) {
        rows.push_back(written.row);
        if (limit > 0 && written.bytes > limit) ++over;
        for (const std::string& warning : written.warnings) summary_.warnings.push_back(warning);
      }
    }
    writeSplitIndex(folder_, rows);
    summary_.parts = static_cast<int64_t>(rows.size());
    summary_.partsOverBytes = over;
  }

 private:
  static std::vector<std::string> groupOrder(const std::vector<NetworkPart>& parts) {
    std::vector<std::string> order;
    for (const NetworkPart& part : parts) {
      if (order.empty() || order.back() != part.group) order.push_back(part.group);
    }
    return order;
  }

  // The format's smallest file (the first layer written, without features), measured in the
  // private folder: a limit below it could hold no file at all.
  void checkTheSmallestFileFits(int64_t limit) {
    NetworkPart empty;
    empty.name = "smallest";
    empty.features.datum = features_.datum;
    empty.layers = {layers_.empty() ? NetworkLayer::stations : layers_.front()};
    // Beside the folder of parts, under a name that is not its own.
    const fs::path trial = folder_.parent_path() / (folder_.filename().string() + ".smallest");
    std::error_code error;
    if (!fs::create_directory(trial, error)) {
      throw ExportFailure(kOutputRefusedStatus,
                          formatText(tr("cannot make the folder: %s"), {error.message()}));
    }
    PartProgress none(progress_, 0, 0);
    const fs::path path = writePart(empty, trial, none);
    smallest_ = partBytes(path);
    fs::remove_all(trial, error);
    if (error) {
      throw ExportFailure(kOutputRefusedStatus, formatText(tr("cannot remove %1$s: %2$s"),
                                                           {trial.string(), error.message()}));
    }
    if (limit < smallest_) {
      throw ExportFailure(
          kUsageStatus,
          formatText(tr("--max-bytes %1$s is less than the %2$s bytes of the smallest %3$s file "
                        "(one empty layer)"),
                     {std::to_string(limit), std::to_string(smallest_), request_.format.name}));
    }
  }

  // Writes `part` into `folder`; what it wrote goes to `written` and its layers to the summary,
  // when given.
  fs::path writePart(const NetworkPart& part, const fs::path& folder, ProgressReport& progress,
                     WrittenPart* written = nullptr) {
    WriteOptions options = request_.options;
    options.layers = part.layers;
    fs::path path = partPath(request_.format, options, folder, part.name);
    std::unique_ptr<NetworkWriter> writer = request_.format.makeWriter(options);
    std::vector<WrittenLayer> layers = writer->write(part.features, summary_.crs, path, progress);
    if (written != nullptr) {
      addLayers(summary_.layers, layers);
      written->layers = std::move(layers);
      written->warnings = writer->warnings();
    }
    return path;
  }

  // Writes the parts of the groups in `changed` (every group in the first round), in place of
  // those the group had.
  void writeGroups(std::vector<NetworkPart> parts, bool first,
                   const std::vector<std::string>& changed,
                   std::map<std::string, std::vector<WrittenPart>>& groups) {
    auto toWrite = [&](const std::string& group) {
      return first || std::find(changed.begin(), changed.end(), group) != changed.end();
    };
    std::erase_if(parts, [&](const NetworkPart& part) { return !toWrite(part.group); });
    int64_t total = 0;
    for (const NetworkPart& part : parts) total += featureTotal(part.features);
    for (const std::string& group : changed) {
      for (const WrittenPart& earlier : groups[group]) {
        removePart(earlier.path);
        subtractLayers(earlier.layers);
      }
      groups[group].clear();
    }
    int64_t done = 0;
    for (NetworkPart& part : parts) {
      const int64_t count = featureTotal(part.features);
      // Later rounds tell no progress of their own: the bar stays full while they write.
      PartProgress partProgress(progress_, first && total > 0 ? double(done) / double(total) : 1,
                                first && total > 0 ? double(count) / double(total) : 0);
      WrittenPart written;
      written.path = writePart(part, folder_, partProgress, &written);
      written.bytes = partBytes(written.path);
      written.weight = partWeight(part);
      written.cannotBeSmaller = cannotBeSmaller(part);
      written.row = indexRow(part, written.path, written.bytes);
      groups[part.group].push_back(std::move(written));
      part = NetworkPart{};
      done += count;
    }
  }

  // The summary counts the features once: a part written again takes its earlier counts out.
  void subtractLayers(const std::vector<WrittenLayer>& written) {
    for (const WrittenLayer& layer : written) {
      for (WrittenLayer& total : summary_.layers) {
        if (total.name != layer.name) continue;
        total.features -= layer.features;
        total.leftOut -= layer.leftOut;
      }
    }
  }

  // The groups with a file over `limit` that a lighter budget can make smaller, their budgets
  // lowered: the weight the measure says a file may take, at most kBudgetMargin of the
  // heaviest file that came out over.
  std::vector<std::string> lighterBudgets(
      const std::map<std::string, std::vector<WrittenPart>>& groups, int64_t limit,
      SplitBudgets& budgets) const {
    std::vector<std::string> changed;
    if (limit <= 0) return changed;
    for (const auto& [group, parts] : groups) {
      int64_t lightest = 0;
      for (const WrittenPart& written : parts) {
        if (written.bytes <= limit || written.cannotBeSmaller) continue;
        const double weight = static_cast<double>(written.weight);
        const double fits = weight * static_cast<double>(limit - smallest_) /
                            static_cast<double>(written.bytes - smallest_);
        const int64_t budget =
            std::max<int64_t>(1, static_cast<int64_t>(std::floor(fits * kBudgetMargin)));
        lightest = lightest == 0 ? budget : std::min(lightest, budget);
      }
      // A budget that would not fall (one of weight 1 already) packs nothing anew.
      auto earlier = budgets.find(group);
      if (lightest == 0 || (earlier != budgets.end() && lightest >= earlier->second)) continue;
      budgets[group] = lightest;
      changed.push_back(group);
    }
    return changed;
  }

  IndexRow indexRow(const NetworkPart& part, const fs::path& path, int64_t bytes) const {
    const int64_t limit = request_.split.maxBytes;
    IndexRow row;
    row.file = path.filename().string();
    row.holds = part.holds;
    row.stations = static_cast<int64_t>(part.features.stations.size());
    row.routes = static_cast<int64_t>(part.features.routes.size());
    row.lines = static_cast<int64_t>(part.features.lines.size());
    row.links = static_cast<int64_t>(part.features.links.size());
    row.trackPoints = part.trackPoints;
    row.bytes = bytes;
    row.note = part.note;
    if (limit > 0 && bytes > limit) {
      row.note += std::string(row.note.empty() ? "" : "; ") +
                  "one feature of more than --max-bytes that cannot be cut, kept whole";
    }
    return row;
  }

  const NetworkFeatures& features_;
  const ExportRequest& request_;
  const fs::path& folder_;
  ExportSummary& summary_;
  ProgressReport& progress_;
  const std::vector<NetworkLayer> layers_ = writtenLayers(request_);
  int64_t smallest_ = 0;  // the bytes of the format's smallest file
};

}  // namespace

int64_t partBytes(const fs::path& path) {
  int64_t bytes = 0;
  try {
    for (const fs::path& file : partFiles(path)) {
      if (!fs::is_directory(file)) {
        bytes += static_cast<int64_t>(fs::file_size(file));
        continue;
      }
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(file)) {
        if (entry.is_regular_file()) bytes += static_cast<int64_t>(entry.file_size());
      }
    }
  } catch (const fs::filesystem_error& error) {
    // A size unknown is no size within the limit.
    throw ExportFailure(kOutputRefusedStatus,
                        formatText(tr("cannot measure %1$s: %2$s"),
                                   {path.filename().string(), error.code().message()}));
  }
  return bytes;
}

void writeSplitExport(const NetworkFeatures& features, const ExportRequest& request,
                      const fs::path& folder, ExportSummary& summary, ProgressReport& progress) {
  SplitWriter(features, request, folder, summary, progress).write();
}

}  // namespace railconv
