#!/usr/bin/python3
"""railconv-export's outputs as QGIS itself opens them, headless, in one QGIS start.

For each railway data file: the export to GeoPackage, GeoJSON, Shapefiles and KML, each layer
loaded by QGIS as a valid layer with the feature counts of the export's summary and the
layer's fields; the GeoPackage's layers with their stored style (a categorized renderer by
route class, every route in the class its kind and in_ledger give); the GeoPackage rendered
to a picture that shows the routes in at least four colours. With --picture, the sample's
render compared with the committed one; with --render-only, that render written and nothing
checked.

usage: qgis_check.py RAILCONV_EXPORT WORK_FOLDER [--picture PNG | --render-only PNG] INPUT...
"""
import os
import re
import subprocess
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from qgis.core import (QgsApplication, QgsCoordinateReferenceSystem,  # noqa: E402
                       QgsCoordinateTransform, QgsExpression, QgsProject,
                       QgsExpressionContext, QgsExpressionContextUtils, QgsMapRendererSequentialJob,
                       QgsMapSettings, QgsVectorLayer)
from qgis.PyQt.QtCore import QSize  # noqa: E402
from qgis.PyQt.QtGui import QColor, QImage  # noqa: E402

LAYERS = ["stations", "routes", "lines", "links"]
FIELDS = {
    "stations": ["code", "name", "in_ledger"],
    "routes": ["code", "kind", "name", "track_file", "lines", "segments", "in_ledger"],
    "lines": ["route_code", "file_route_code", "segments"],
    "links": ["key_a", "key_b", "points"],
}
SHAPEFILE_FIELDS = dict(FIELDS, lines=["route_code", "file_route", "segments"])
PICTURE_SIZE = QSize(1200, 750)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL " + what)


def export(program, source, output, *options):
    """Runs railconv-export and returns the counts of its summary line by layer."""
    result = subprocess.run([program, "--overwrite", *options, source, output],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"railconv-export {source} {output}: {result.stderr}")
    counts = dict((name, int(count)) for name, count in
                  re.findall(r"(\w+) (\d+)", result.stdout.split(" -> ")[0]))
    return counts


def layer(uri, name):
    loaded = QgsVectorLayer(uri, name, "ogr")
    check(loaded.isValid(), f"{uri}: QGIS loads it as a valid layer")
    return loaded


def check_layer(loaded, what, count, fields):
    if not loaded.isValid():
        return
    check(loaded.featureCount() == count,
          f"{what}: {loaded.featureCount()} features, the export wrote {count}")
    names = loaded.fields().names()
    missing = [field for field in fields if field not in names]
    check(not missing, f"{what}: fields {missing} missing from {names}")


def route_class(kind, in_ledger):
    """The class of a route as the map draws it: kinds 1 and 2 are JR, the unnamed routes that
    the conversion appends a class of their own."""
    if not in_ledger:
        return "un"
    if kind in (1, 2):
        return "jr"
    if 3 <= kind <= 6:
        return "k%d" % kind
    return "ko"


def check_styles(routes, stations, what):
    for loaded in (routes, stations):
        renderer = loaded.renderer()
        check(renderer.type() == "categorizedSymbol",
              f"{what} {loaded.name()}: the stored style's renderer is {renderer.type()}")
    if routes.renderer().type() != "categorizedSymbol":
        return
    renderer = routes.renderer()
    values = [category.value() for category in renderer.categories()]
    check(len(values) >= 7, f"{what} routes: a legend of every class, has {values}")
    expression = QgsExpression(renderer.classAttribute())
    context = QgsExpressionContext()
    context.appendScopes(QgsExpressionContextUtils.globalProjectLayerScopes(routes))
    for feature in routes.getFeatures():
        context.setFeature(feature)
        shown = expression.evaluate(context)
        expected = route_class(int(feature["kind"]), bool(feature["in_ledger"]))
        check(shown == expected, f"{what} route {feature['code']}: class {shown}, not {expected}")


def render(layers, picture):
    settings = QgsMapSettings()
    settings.setLayers(layers)
    # Web Mercator, as web maps show it: over a network's few degrees, shapes stay right.
    mercator = QgsCoordinateReferenceSystem("EPSG:3857")
    settings.setDestinationCrs(mercator)
    extent = layers[-1].extent()
    for loaded in layers:
        extent.combineExtentWith(loaded.extent())
    transform = QgsCoordinateTransform(layers[-1].crs(), mercator, QgsProject.instance())
    extent = transform.transformBoundingBox(extent)
    extent.scale(1.08)
    settings.setExtent(extent)
    settings.setOutputSize(PICTURE_SIZE)
    settings.setBackgroundColor(QColor(255, 255, 255))
    job = QgsMapRendererSequentialJob(settings)
    job.start()
    job.waitForFinished()
    image = job.renderedImage()
    image.save(picture, "PNG")
    return image


def colours_shown(image, routes):
    """The route classes whose colour covers some pixels of the picture."""
    shown = []
    for category in routes.renderer().categories():
        colour = category.symbol().color()
        pixels = 0
        for y in range(0, image.height(), 2):
            for x in range(0, image.width(), 2):
                pixel = QColor(image.pixel(x, y))
                if (abs(pixel.red() - colour.red()) + abs(pixel.green() - colour.green()) +
                        abs(pixel.blue() - colour.blue())) < 40:
                    pixels += 1
        if pixels >= 10:
            shown.append(category.value())
    return shown


def pictures_match(expected_file, actual):
    """The same size, and at most 0.5% of the pixels drawn (not white) apart by more than a little.
    Counted against the drawn pixels, not the whole picture as tests/browser/compare_pictures.js
    does: the lines are thin, and one route class in another colour must show."""
    expected = QImage(expected_file)
    if expected.isNull() or expected.size() != actual.size():
        return False, f"{expected_file}: missing or of another size"
    differing = drawn = 0
    for y in range(actual.height()):
        for x in range(actual.width()):
            a = QColor(expected.pixel(x, y))
            b = QColor(actual.pixel(x, y))
            if a.red() + a.green() + a.blue() < 3 * 250:
                drawn += 1
            if (abs(a.red() - b.red()) + abs(a.green() - b.green()) +
                    abs(a.blue() - b.blue())) > 48:
                differing += 1
    share = differing / max(drawn, 1)
    return share <= 0.005, f"{differing} of {drawn} drawn pixels differ (at most 0.5%)"


def check_input(program, work, source, first, picture_to_compare):
    base = os.path.join(work, os.path.splitext(os.path.basename(source))[0])
    what = os.path.basename(source)

    gpkg = base + ".gpkg"
    counts = export(program, source, gpkg)
    loaded = {name: layer(f"{gpkg}|layername={name}", name) for name in LAYERS}
    for name in LAYERS:
        check_layer(loaded[name], f"{what} GPKG {name}", counts[name], FIELDS[name])
    if loaded["routes"].isValid() and loaded["stations"].isValid():
        check_styles(loaded["routes"], loaded["stations"], f"{what} GPKG")
        image = render([loaded["stations"], loaded["routes"]], base + "-qgis.png")
        if first:
            shown = colours_shown(image, loaded["routes"])
            check(len(shown) >= 4, f"{what}: the render shows routes in {shown}, not four colours")
        if picture_to_compare:
            same, note = pictures_match(picture_to_compare, image)
            print(f"{what} render against {picture_to_compare}: {note}")
            check(same, f"{what}: the render no longer matches {picture_to_compare} "
                        "(make qgis-picture draws it again)")

    geojson = base + ".geojson"
    export(program, source, geojson)
    whole = layer(geojson, "geojson")
    if whole.isValid():
        check_layer(whole, f"{what} GeoJSON", sum(counts.values()),
                    ["layer"] + sorted(set(sum(FIELDS.values(), []))))
        for name in LAYERS:
            one = layer(geojson, name)
            one.setSubsetString(f"\"layer\" = '{name}'")
            check_layer(one, f"{what} GeoJSON layer = {name}", counts[name], FIELDS[name])

    shapes = base + "-shapes"
    export(program, source, shapes, "-f", "ESRI Shapefile")
    for name in LAYERS:
        check_layer(layer(os.path.join(shapes, name + ".shp"), name), f"{what} Shapefile {name}",
                    counts[name], SHAPEFILE_FIELDS[name])

    kml = base + ".kml"
    export(program, source, kml)
    for name in LAYERS:
        check_layer(layer(f"{kml}|layername={name}", name), f"{what} KML {name}", counts[name],
                    ["Name", "description"])


def main():
    arguments = sys.argv[1:]
    program, work = arguments[0], arguments[1]
    arguments = arguments[2:]
    compare = render_only = None
    if arguments and arguments[0] in ("--picture", "--render-only"):
        if arguments[0] == "--picture":
            compare = arguments[1]
        else:
            render_only = arguments[1]
        arguments = arguments[2:]
    # QGIS wants a private runtime folder; the work folder holds one.
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.environ["XDG_RUNTIME_DIR"] = runtime
    QgsApplication.setPrefixPath("/usr", True)
    application = QgsApplication([], False)
    application.initQgis()
    if render_only:
        gpkg = os.path.join(work, "sample.gpkg")
        export(program, arguments[0], gpkg)
        layers = [QgsVectorLayer(f"{gpkg}|layername={name}", name, "ogr")
                  for name in ("stations", "routes")]
        render(layers, render_only)
        del layers  # before QGIS ends: a layer outliving it crashes the exit
        print(f"QGIS picture: {render_only}")
    else:
        for index, source in enumerate(arguments):
            check_input(program, work, source, index == 0, compare if index == 0 else None)
    application.exitQgis()
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    if not render_only:
        print("QGIS opened every export as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
