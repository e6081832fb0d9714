// The network as one self-contained SVG picture: every route's track file segments coloured
// by kind, the stations as dots, a title with the counts, a legend, a graticule with degree
// labels, a scale bar and a north arrow. Each route and station carries its name as a
// <title>, which a browser shows on hover; routes carry their code, kind and track file as
// data attributes, which the HTML page reads. Names stand where they fit without overlapping
// (map/map_labels); outlying positions are marked, not drawn where they lie. Stations are the
// children of the "stations" group in file order, bare paths (class "u" marks the unnamed ones): a
// national map has tens of thousands, and every attribute costs its parse.
// Every text but the data's own is in the options' language. The parts: map/svg_network (routes,
// stations, outliers), map/svg_names (the names and the page's data about them),
// map/svg_furniture (styles, graticule, heading, legend, scale bar, north arrow), on
// map/svg_canvas.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "features/network_features.h"
#include "map/map_options.h"

namespace railconv {

// Half a pixel: closer points cannot be told apart on the picture.
constexpr int32_t kPictureToleranceTenths = 5;

// The title line's counts: stations, routes, the datum and the outliers left out.
std::string mapCountsLine(const NetworkFeatures& features, const MapOptions& options,
                          size_t outliers);

// Where a finding of the data check is: its station, the middle of its link, or the start
// of its line's first part; nothing for one without a place.
std::optional<LonLat> problemPosition(const NetworkFeatures& features,
                                      const MapProblemAnchor& anchor);

// The whole SVG document.
std::string renderSvgMap(const NetworkFeatures& features, const MapOptions& options);

// The <svg> element alone, for a document that holds it. Route points closer than
// `toleranceTenths` tenths of a pixel are dropped.
void appendSvgMapElement(const NetworkFeatures& features, const MapOptions& options,
                         int32_t toleranceTenths, std::string& out);

}  // namespace railconv
