// The styles that travel with an export, drawn from the map's one palette
// (features/route_style.h): routes coloured by class (kinds 1 and 2 as JR, the unnamed routes
// that the conversion appends dashed in a colour of their own), stations as dark dots and the
// unnamed stations as larger red ones. Each format gets them in its own form: QGIS's QML and
// OGC's SLD for a GeoPackage's layer_styles table, the same QML in a file beside a Shapefile,
// FlatGeobuf or GeoJSON file (gis/qgis_sidecar.h), OGR style strings for KML's shared styles.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/network_features.h"
#include "features/network_layers.h"

namespace railconv {

// A QGIS style (QML) of `layer`: a categorized renderer by route class for routes, by
// in_ledger for stations, one symbol for lines and links; route names along the lines and
// station names beside their dots; each layer and its names shown from the scale at which
// they read (the country: the routes alone; a region: their names; a city: the stations,
// their names, the lines and the links).
std::string qgisLayerStyle(NetworkLayer layer);
// The same symbols, names and scales as one style for a file that holds `layers` as one, the
// layer of each feature in its field `layerField` (GeoJSON): rules on that field.
std::string qgisCombinedStyle(std::span<const NetworkLayer> layers, std::string_view layerField);
// The same symbols, names and scales as an SLD document, for clients other than QGIS (and
// QGIS's own "Load style" of an SLD file). `layerName` names the layer in it.
std::string sldLayerStyle(NetworkLayer layer, std::string_view layerName);

// The QGIS expression that gives a route's class (its RouteStyle::cssClass) from the fields
// `kind` and `in_ledger`, derived from routeClassOf.
std::string routeClassExpression();

// Named OGR style strings, one for each route class and station kind and for lines and links.
std::vector<std::pair<std::string, std::string>> sharedFeatureStyles();
// The name of the shared style a feature takes.
std::string routeStyleName(const RouteFeature& route);
std::string stationStyleName(const StationFeature& station);
std::string_view lineStyleName();
std::string_view linkStyleName();

}  // namespace railconv
