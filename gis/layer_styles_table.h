// QGIS's table of styles in a GeoPackage (layer_styles): each written layer's QML and SLD as
// its default style, so that QGIS opens the layers styled with a legend by class.
#pragma once

#include <gdal_priv.h>

#include <vector>

#include "gis/gdal_messages.h"
#include "gis/target_layers.h"

namespace railconv {

void writeLayerStylesTable(GDALDataset& dataSet, const std::vector<TargetLayer>& targets,
                           const GdalMessages& messages);

}  // namespace railconv
