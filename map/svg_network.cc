/*
 * Appends the network to the canvas's SVG text in three groups, with positions taken through the
 * canvas's projection and names escaped on the way. Drawing the routes also gathers state: the
 * classes met and, by route, the middle of the longest run. Both are complete only after
 * writeRoutes, and the middles match the route indexes only when it has run once, since each call
 * appends.
 */
#include "map/svg_network.h"

#include "map/path_data.h"
#include "map/xml_text.h"

namespace railconv {

void SvgNetwork::writeRoutes(const SvgCanvas& canvas) {
  canvas.out += "<g id=\"routes\">";
  for (const RouteFeature& route : features_.routes) writeRoute(canvas, route);
  canvas.out += "</g>";
}

void SvgNetwork::noteRouteRun(const std::vector<TenthPoint>& run) {
  // The last entry must already be that of the route being written. Of two runs with equal extent
  // the earlier one stays.
  RunMiddle middle = middleOf(run);
  if (!routeMiddles_.back() || routeMiddles_.back()->extent < middle.extent) {
    routeMiddles_.back() = middle;
  }
}

void SvgNetwork::writeRoute(const SvgCanvas& canvas, const RouteFeature& route) {
  std::string& out = canvas.out;
  RouteClass routeClass = routeClassOf(route);
  classesDrawn_.insert(routeClass);
  out += "<path class=\"r ";
  out += styleOf(routeClass).cssClass;
  out += "\" data-code=\"";
  appendInteger(route.code, out);
  out += "\" data-kind=\"";
  appendInteger(route.kind, out);
  out += "\" data-file=\"";
  appendXmlText(fileNames_.utf8Of(route.trackFile), out);
  out += "\" d=\"";
  // Added before the runs are seen, so that a route without any keeps an empty entry and the
  // routes after it keep their index.
  routeMiddles_.emplace_back();
  for (const std::vector<TenthPoint>& run :
       mapRuns(plausibleParts(features_, route.parts), canvas.projection)) {
    // The middle is measured on the thinned points, the same ones that are drawn.
    std::vector<TenthPoint> kept = simplified(run, tolerance_);
    noteRouteRun(kept);
    appendRunPathData(kept, out);
  }
  out += "\"><title>";
  appendXmlText(text_.utf8Of(route.name), out);
  out += "</title></path>";
}

void SvgNetwork::writeStations(const SvgCanvas& canvas) {
  canvas.out += "<g id=\"stations\">";
  for (const StationFeature& station : features_.stations) writeStation(canvas, station);
  canvas.out += "</g>";
}

void SvgNetwork::writeStation(const SvgCanvas& canvas, const StationFeature& station) {
  std::string& out = canvas.out;
  TenthPoint at = tenthPointOf(canvas.projection.toMap(station.position));
  out += station.inLedger ? "<path d=\"M" : "<path class=\"u\" d=\"M";
  appendTenths(at.x, out);
  out += " ";
  appendTenths(at.y, out);
  // A zero-length line: SVG paints it as a dot when the stroke has round or square caps, and not
  // at all with butt caps.
  out += "h0\"><title>";
  appendXmlText(text_.utf8Of(station.name), out);
  out += "</title></path>";
}

// Each where it lies or, beyond the picture, at its edge in its direction: a ringed dot with
// what it is and where in its title and data attributes.
void SvgNetwork::writeOutliers(const SvgCanvas& canvas, const std::vector<MapOutlier>& outliers) {
  std::string& out = canvas.out;
  out += "<g id=\"outliers\">";
  for (const MapOutlier& outlier : outliers) {
    TenthPoint dot = tenthPointOf(canvas.insidePicture(canvas.projection.toMap(outlier.position)));
    // One position for all three paths; the data attributes below give the outlier's own
    // coordinates instead.
    std::string d = "M";
    appendTenths(dot.x, d);
    d += " ";
    appendTenths(dot.y, d);
    d += "h0";
    out += outlier.isStation ? "<g data-what=\"station\"" : "<g data-what=\"route\"";
    out += " data-code=\"";
    appendInteger(outlier.code, out);
    out += "\" data-lon=\"";
    appendNumber(outlier.position.lon, out);
    out += "\" data-lat=\"";
    appendNumber(outlier.position.lat, out);
    out += "\"><path d=\"" + d + "\"/><path class=\"oi\" d=\"" + d + "\"/><path class=\"oc\" d=\"" +
           d + "\"/><title>";
    appendXmlText(text_.utf8Of(outlier.name), out);
    out += "</title></g>";
  }
  out += "</g>";
}

}  // namespace railconv
