// Lighter tracks for devices: the lines of routes, lines and links simplified with GEOS's
// topology-preserving simplification (through OGR), within a distance given in metres.
// Stations are left as they are.
//
// The network is in degrees, so each line is simplified on the UTM zone of its first point,
// built on the features' own datum (no datum shift on the way there and back): the distance
// is then metres on the ground, true to within the zone's scale (0.04 % at its edges).
// Every part of a route or a line is the line of a link, so each link's line is simplified once
// and the layers keep drawing the same lines; a line's two ends stay where they were, so
// links still meet at their nodes.
#pragma once

#include <cstdint>

#include "features/export_summary.h"
#include "features/network_features.h"
#include "features/network_writer.h"

namespace railconv {

// Simplifies every line of `features` within `metres` (greater than 0). `epsg` is the
// features' CRS (kWgs84Epsg or kTokyoEpsg); `options` says which layers are counted. A line
// that cannot be put on a zone (a position beyond the poles) stays as it is.
SimplifiedPoints simplifyNetwork(NetworkFeatures& features, int epsg, double metres,
                                 const WriteOptions& options);

}  // namespace railconv
