#include "gis/gdal_network_writer.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <optional>
#include <span>

#include "features/export_failure.h"
#include "gis/gdal_layer_writer.h"
#include "gis/gdal_messages.h"
#include "gis/gdal_options.h"
#include "gis/guarded_files.h"
#include "gis/layer_styles.h"
#include "gis/layer_styles_table.h"
#include "gis/qgis_sidecar.h"
#include "gis/target_layers.h"
#include "messages/messages.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

int64_t featureTotalOf(const NetworkFeatures& features, const std::vector<NetworkLayer>& layers) {
  int64_t total = 0;
  for (NetworkLayer layer : layers) total += static_cast<int64_t>(featureCount(features, layer));
  return total;
}

class GdalNetworkWriter : public NetworkWriter {
 public:
  GdalNetworkWriter(GdalFormat format, WriteOptions options)
      : format_(std::move(format)), options_(std::move(options)), layers_(format_, options_) {}
  // The layer writer holds the format and options of this object.
  GdalNetworkWriter(const GdalNetworkWriter&) = delete;
  GdalNetworkWriter& operator=(const GdalNetworkWriter&) = delete;

  std::vector<WrittenLayer> write(const NetworkFeatures& features, const OutputCrs& crs,
                                  const fs::path& target, ProgressReport& progress) override {
    WriteGuard guard;
    guard.stopWhen([&progress] { return progress.stopRequested(); });
    try {
      std::vector<WrittenLayer> written = writeGuarded(features, crs, target, progress, guard);
      if (std::optional<std::string> refused = guard.failure()) {
        throw ExportFailure(kOutputRefusedStatus, *refused);
      }
      return written;
    } catch (const ExportFailure& failure) {
      // What the driver made of an interrupt is the interrupt: advance() throws it.
      if (progress.stopRequested()) progress.advance(1);
      // A refusal that the guard saw is the cause of whatever the driver said after it.
      std::string message = guard.failure().value_or(failure.message());
      throw ExportFailure(failure.exitStatus(), guard.withoutPrefix(message));
    }
  }

  std::vector<std::string> warnings() const override { return warnings_; }

 private:
  std::vector<WrittenLayer> writeGuarded(const NetworkFeatures& features, const OutputCrs& crs,
                                         const fs::path& target, ProgressReport& progress,
                                         const WriteGuard& guard) {
    GdalMessages messages;
    GDALDriver* driver = formatDriver(messages);
    OGRSpatialReference srs = spatialReference(crs, messages);
    std::vector<TargetLayer> targets = targetLayers(format_, options_, target.stem().string());
    // Beside OUTPUT's staging, in the private folder, through the guard.
    TemporaryFilesIn temporaryFiles(guard.guardedPath(target.parent_path()));
    FeatureCounter counter(featureTotalOf(features, chosenLayers(format_, options_)), progress);
    std::vector<WrittenLayer> written;
    if (format_.placement != LayerPlacement::dataSetPerLayer) {
      GDALDatasetUniquePtr dataSet = createDataSet(*driver, guard.guardedPath(target), messages);
      bool inTransaction = dataSet->TestCapability(ODsCTransactions) &&
                           dataSet->StartTransaction(FALSE) == OGRERR_NONE;
      for (const TargetLayer& layer : targets) {
        for (WrittenLayer& one :
             layers_.writeLayer(*dataSet, layer, features, srs, counter, messages)) {
          written.push_back(std::move(one));
        }
      }
      if (format_.styles == StyleForm::layerStylesTable) {
        writeLayerStylesTable(*dataSet, targets, messages);
      }
      if (inTransaction && dataSet->CommitTransaction() != OGRERR_NONE) {
        failGdal(messages, tr("the transaction did not commit"));
      }
      closeDataSet(std::move(dataSet), messages);
      writeSidecar(target, chosenLayers(format_, options_), guard);
    } else if (targets.size() == 1 && isLayerFile(format_, target)) {
      // One layer chosen: OUTPUT is its data set.
      GDALDatasetUniquePtr dataSet = createDataSet(*driver, guard.guardedPath(target), messages);
      written = layers_.writeLayer(*dataSet, targets.front(), features, srs, counter, messages);
      closeDataSet(std::move(dataSet), messages);
      writeSidecar(target, targets.front().layers, guard);
    } else {
      std::error_code error;
      if (!fs::create_directory(target, error)) {
        throw ExportFailure(kOutputRefusedStatus,
                            formatText(tr("cannot make the folder: %s"), {error.message()}));
      }
      for (const TargetLayer& layer : targets) {
        fs::path file = target / (layer.name + "." + format_.layerFileExtension);
        GDALDatasetUniquePtr dataSet = createDataSet(*driver, guard.guardedPath(file), messages);
        for (WrittenLayer& one :
             layers_.writeLayer(*dataSet, layer, features, srs, counter, messages)) {
          written.push_back(std::move(one));
        }
        closeDataSet(std::move(dataSet), messages);
        writeSidecar(file, layer.layers, guard);
      }
    }
    warnings_.clear();
    for (const std::string& warning : messages.warnings()) {
      warnings_.push_back(guard.withoutPrefix(warning));
    }
    counter.report();
    return written;
  }

  GDALDriver* formatDriver(const GdalMessages& messages) const {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format_.driver.c_str());
    if (driver == nullptr)
      failGdal(messages, formatText(tr("no driver named %s"), {format_.driver}));
    return driver;
  }

  // The output CRS, longitude first.
  static OGRSpatialReference spatialReference(const OutputCrs& crs, const GdalMessages& messages) {
    OGRSpatialReference srs;
    if (srs.importFromEPSG(crs.epsg) != OGRERR_NONE) {
      failGdal(messages, formatText(tr("no CRS EPSG:%s"), {std::to_string(crs.epsg)}));
    }
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
  }

  void writeSidecar(const fs::path& file, std::span<const NetworkLayer> layers,
                    const WriteGuard& guard) const {
    if (format_.styles == StyleForm::qgisSidecar) writeQgisSidecar(file, layers, guard);
  }

  GDALDatasetUniquePtr createDataSet(GDALDriver& driver, const std::string& path,
                                     const GdalMessages& messages) {
    GdalOptions options;
    options.add(format_.dataSetOptions);
    GDALDatasetUniquePtr dataSet(driver.Create(path.c_str(), 0, 0, 0, GDT_Unknown, options.list()));
    if (!dataSet) failGdal(messages, tr("the driver did not create the data set"));
    if (format_.styles == StyleForm::sharedStyles) {
      OGRStyleTable styles;
      for (const auto& [name, style] : sharedFeatureStyles()) {
        styles.AddStyle(name.c_str(), style.c_str());
      }
      dataSet->SetStyleTable(&styles);
    }
    return dataSet;
  }

  // Closing writes what the driver held back; a refusal then (a full disk) is a failure too.
  static void closeDataSet(GDALDatasetUniquePtr dataSet, const GdalMessages& messages) {
    dataSet.reset();
    if (messages.failed()) failGdal(messages, "");
  }

  GdalFormat format_;
  WriteOptions options_;
  GdalLayerWriter layers_;
  std::vector<std::string> warnings_;
};

}  // namespace

std::unique_ptr<NetworkWriter> makeGdalNetworkWriter(GdalFormat format, WriteOptions options) {
  return std::make_unique<GdalNetworkWriter>(std::move(format), std::move(options));
}

}  // namespace railconv
