// The writers of the map formats: the network drawn as an SVG picture or as an offline HTML
// page, each written whole to the new file it is given. They are the export's writers as GDAL's
// is one (features/network_writer.h); the format table names them
// (app/railconv-export/map_formats.h).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/network_layers.h"
#include "features/network_writer.h"
#include "map/map_options.h"
#include "map/map_problems.h"

namespace railconv {

// The findings of the data check of a railway data file, for the page's problems layer. The
// check stands beside the maps, so the program hands it over.
using MapProblemsFinder = std::function<MapProblems(const std::string& railwayDataFile)>;

// The picture of the chosen layers (stations and routes are drawn), at `options`' size.
std::unique_ptr<NetworkWriter> makeSvgMapWriter(MapOptions options,
                                                std::vector<NetworkLayer> layers);

// The page of the chosen layers, with the problems that `findProblems` finds in
// `options.problemsFrom` when that names a file.
std::unique_ptr<NetworkWriter> makeHtmlMapWriter(MapOptions options,
                                                 std::vector<NetworkLayer> layers,
                                                 MapProblemsFinder findProblems);

// The title line's name for what the positions are on, in `language`.
std::string mapCrsName(const OutputCrs& crs, Language language = Language::english);

}  // namespace railconv
