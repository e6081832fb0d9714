#!/usr/bin/python3
"""railconv-export's outputs as QGIS itself opens them, headless, in one QGIS start.

For each railway data file: the export to GeoPackage, GeoJSON, Shapefiles, FlatGeobuf and KML,
each layer loaded by QGIS as a valid layer with the feature counts of the export's summary and
the layer's fields; the layers of every format but KML with their style (the GeoPackage's stored
one, QML and SLD alike, the others' .qml beside each file): a categorized renderer by route class
(every route in the class its kind and in_ledger give; for GeoJSON's one file, rules by layer;
for the SLD, rules that draw every feature in its class's colour), route and
station names, and each layer and its names shown from its scale in; the GeoPackage drawn at a
city's scale with stations and routes named and at a country's with no name; the GeoPackage rendered
to a picture that shows the routes in at least four colours. With --picture, the sample's
render compared with the committed one; with --render-only, that render written and nothing
checked.

usage: qgis_check.py RAILCONV_EXPORT WORK_FOLDER [--picture PNG | --render-only PNG] INPUT...
"""
import os
import re
import sqlite3
import subprocess
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from qgis.core import (QgsApplication, QgsCoordinateReferenceSystem,  # noqa: E402
                       QgsCoordinateTransform, QgsExpression, QgsPointXY, QgsProject,
                       QgsRectangle,
                       QgsExpressionContext, QgsExpressionContextUtils, QgsFeatureRequest,
                       QgsMapRendererSequentialJob, QgsMapSettings, QgsPalLayerSettings,
                       QgsRenderContext, QgsVectorLayer)
from qgis.PyQt.QtCore import QSize, Qt  # noqa: E402
from qgis.PyQt.QtGui import QColor, QImage  # noqa: E402

LAYERS = ["stations", "routes", "lines", "links"]
FIELDS = {
    "stations": ["code", "name", "label", "in_ledger"],
    "routes": ["code", "kind", "name", "label", "track_file", "lines", "segments", "in_ledger"],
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


# Web Mercator, as web maps show it: over a network's few degrees, shapes stay right.
MERCATOR = "EPSG:3857"


def whole_extent(layers):
    """The extent of all `layers` in Web Mercator."""
    extent = layers[-1].extent()
    for loaded in layers:
        extent.combineExtentWith(loaded.extent())
    transform = QgsCoordinateTransform(layers[-1].crs(), QgsCoordinateReferenceSystem(MERCATOR),
                                       QgsProject.instance())
    return transform.transformBoundingBox(extent)


# What each layer's style shows, by the scale (denominator) QGIS draws at: the layer from
# `shown` in (None: at every scale), its names from `named` in (None: never named).
SCALES = {
    "stations": {"shown": 300000, "named": 100000},
    "routes": {"shown": None, "named": 2500000},
    "lines": {"shown": 250000, "named": None},
    "links": {"shown": 100000, "named": None},
}


def label_rules(loaded):
    """(settings, scale from which they show or None) of each of the layer's labels."""
    if not loaded.labelsEnabled() or loaded.labeling() is None:
        return []
    labeling = loaded.labeling()
    if labeling.type() == "simple":
        settings = labeling.settings()
        return [(settings, settings.minimumScale if settings.scaleVisibility else None)]
    return [(rule.settings(), rule.minimumScale() or None)
            for rule in labeling.rootRule().children() if rule.settings() is not None]


def check_label_and_scale_styles(loaded, name, what, rules_by_layer=False):
    """The style QGIS loaded for the layer `name` names its features and shows them at the scales
    of SCALES. A style of several layers in one file (`rules_by_layer`) has a rule a layer."""
    expected = SCALES[name]
    if rules_by_layer:
        of_layer = f"\"layer\" = '{name}'"
        rules = [rule for rule in loaded.renderer().rootRule().children()
                 if rule.filterExpression().startswith(of_layer)]
        check(rules, f"{what} {name}: no symbol rule for the layer")
        shown = {rule.minimumScale() or None for rule in rules}
        labels = [(rule.settings(), rule.minimumScale() or None)
                  for rule in loaded.labeling().rootRule().children()
                  if rule.filterExpression() == of_layer] if loaded.labelsEnabled() else []
    elif loaded.renderer().type() == "RuleRenderer":
        # An SLD's scales are its rules'.
        shown = {rule.minimumScale() or None for rule in loaded.renderer().rootRule().children()}
        labels = label_rules(loaded)
    else:
        shown = {loaded.minimumScale() if loaded.hasScaleBasedVisibility() else None}
        labels = label_rules(loaded)
    check(shown == {expected["shown"]},
          f"{what} {name}: shown from 1:{shown}, not from 1:{expected['shown']}")
    if expected["named"] is None:
        check(not labels, f"{what} {name}: labelled, and it should not be")
        return
    check(len(labels) == 1, f"{what} {name}: {len(labels)} label settings, not one")
    for settings, named in labels:
        check(settings.fieldName == "label", f"{what} {name}: labelled by {settings.fieldName}")
        check(named == expected["named"],
              f"{what} {name}: named from 1:{named}, not from 1:{expected['named']}")
        if name == "routes":
            check(settings.placement == QgsPalLayerSettings.Curved,
                  f"{what} routes: names placed {settings.placement}, not along the line")


def check_same_classes(sld, qml, what):
    """Every feature of the layer `sld` (a rule renderer read from an SLD) drawn as QGIS draws it
    (the renderer's filter handed to the data provider, then its rules), by one symbol in the
    colour that the categorized renderer of `qml` (the same layer by its QML) gives it."""
    check(sld.renderer().type() == "RuleRenderer",
          f"{what}: the SLD's renderer is {sld.renderer().type()}")
    if sld.renderer().type() != "RuleRenderer" or qml.renderer().type() != "categorizedSymbol":
        return
    context = QgsExpressionContext()
    context.appendScopes(QgsExpressionContextUtils.globalProjectLayerScopes(sld))
    render_context = QgsRenderContext()
    render_context.setExpressionContext(context)
    renderer = sld.renderer().clone()
    renderer.startRender(render_context, sld.fields())
    request = QgsFeatureRequest()
    if renderer.filter(sld.fields()):
        request.setFilterExpression(renderer.filter(sld.fields()))
    drawn = {}
    for feature in sld.getFeatures(request):
        context.setFeature(feature)
        drawn[feature.id()] = [symbol.color().name()
                               for symbol in renderer.symbolsForFeature(feature, render_context)]
    renderer.stopRender(render_context)
    colours = {category.value(): category.symbol().color().name()
               for category in qml.renderer().categories()}
    expression = QgsExpression(qml.renderer().classAttribute())
    for feature in qml.getFeatures():
        context.setFeature(feature)
        expected = colours.get(expression.evaluate(context))
        got = drawn.get(feature.id(), [])
        check(got == [expected],
              f"{what} {feature['code']}: drawn in {got}, the QML draws it in {expected}")


def sld_layers(gpkg, base, what):
    """Each of the GeoPackage's layers with the SLD its layer_styles row holds, loaded by QGIS's
    own SLD reader (as Load Style loads an .sld file) in place of the stored QML."""
    with sqlite3.connect(gpkg) as database:
        stored = dict(database.execute("SELECT f_table_name, styleSLD FROM layer_styles"))
    options = QgsVectorLayer.LayerOptions()
    options.loadDefaultStyle = False
    loaded = {}
    for name in LAYERS:
        path = f"{base}-{name}.sld"
        with open(path, "w", encoding="utf-8") as sld:
            sld.write(stored.get(name, ""))
        loaded[name] = QgsVectorLayer(f"{gpkg}|layername={name}", name, "ogr", options)
        check(not loaded[name].labelsEnabled(), f"{what} {name}: labelled before its SLD is loaded")
        message, read = loaded[name].loadSldStyle(path)
        check(read, f"{what} {name}: QGIS does not read its SLD: {message}")
    return loaded


def names_drawn(layers, centre_layer, scale):
    """The labels QGIS places, by layer name, drawing `layers` at 1:`scale` around the first
    feature of `centre_layer`."""
    transform = QgsCoordinateTransform(centre_layer.crs(),
                                       QgsCoordinateReferenceSystem(MERCATOR),
                                       QgsProject.instance())
    centre = transform.transform(next(centre_layer.getFeatures()).geometry().centroid().asPoint())
    # 600 pixels at 96 dpi are 158.75 mm of the map.
    half = 0.15875 * scale / 2
    settings = QgsMapSettings()
    settings.setLayers(layers)
    settings.setDestinationCrs(QgsCoordinateReferenceSystem(MERCATOR))
    settings.setOutputSize(QSize(600, 600))
    settings.setOutputDpi(96)
    settings.setExtent(QgsRectangle(centre.x() - half, centre.y() - half,
                                    centre.x() + half, centre.y() + half))
    job = QgsMapRendererSequentialJob(settings)
    job.start()
    job.waitForFinished()
    names = {loaded.id(): loaded.name() for loaded in layers}
    drawn = {}
    for label in job.takeLabelingResults().allLabels():
        drawn.setdefault(names.get(label.layerID, label.layerID), []).append(label.labelText)
    return drawn


def check_names_by_scale(loaded, what):
    """Drawn as QGIS draws them: at a city's scale the stations and routes are named; at a
    country's nothing is (the routes alone)."""
    layers = [loaded[name] for name in ("stations", "routes", "lines", "links")]
    city = names_drawn(layers, loaded["stations"], 50000)
    check(city.get("stations"), f"{what}: no station named at 1:50,000 ({city.keys()})")
    check(city.get("routes"), f"{what}: no route named at 1:50,000 ({city.keys()})")
    country = names_drawn(layers, loaded["stations"], 10000000)
    check(not country, f"{what}: names drawn at 1:10,000,000: {list(country)}")


def render(layers, picture, extent=None, size=PICTURE_SIZE):
    """Draws `layers` (the first on top) as QGIS does, over `extent` (all of them by default),
    and returns the picture and the scale it was drawn at."""
    settings = QgsMapSettings()
    settings.setLayers(layers)
    settings.setDestinationCrs(QgsCoordinateReferenceSystem(MERCATOR))
    if extent is None:
        extent = whole_extent(layers)
        extent.scale(1.08)
    settings.setExtent(extent)
    settings.setOutputSize(size)
    settings.setOutputDpi(96)
    settings.setBackgroundColor(QColor(255, 255, 255))
    job = QgsMapRendererSequentialJob(settings)
    job.start()
    job.waitForFinished()
    image = job.renderedImage()
    image.save(picture, "PNG")
    return image, settings.scale()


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
        for name in LAYERS:
            check_label_and_scale_styles(loaded[name], name, f"{what} GPKG")
        if first:
            check_names_by_scale(loaded, f"{what} GPKG")
        # The same symbols, names and scales in the SLD beside the QML.
        sld = sld_layers(gpkg, base, f"{what} GPKG SLD")
        for name in LAYERS:
            check_label_and_scale_styles(sld[name], name, f"{what} GPKG SLD")
        for name in ("routes", "stations"):
            check_same_classes(sld[name], loaded[name], f"{what} GPKG SLD {name}")
        if first:
            check_names_by_scale(sld, f"{what} GPKG SLD")
        image, _ = render([loaded["stations"], loaded["routes"]], base + "-qgis.png")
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
        # The style beside it (web.qml), one for all the layers, by rules on `layer`.
        check(whole.renderer().type() == "RuleRenderer",
              f"{what} GeoJSON: the style beside it has renderer {whole.renderer().type()}")
        if whole.renderer().type() == "RuleRenderer":
            for name in LAYERS:
                check_label_and_scale_styles(whole, name, f"{what} GeoJSON", rules_by_layer=True)
        # As QGIS adds the file's layers of one geometry type each, every one with that style.
        for geometry in ("Point", "MultiLineString", "LineString"):
            part = layer(f"{geojson}|geometrytype={geometry}", geometry)
            check(part.renderer() is not None and part.renderer().type() == "RuleRenderer"
                  and part.labelsEnabled(),
                  f"{what} GeoJSON {geometry}: not drawn by the style beside the file")

    shapes = base + "-shapes"
    export(program, source, shapes, "-f", "ESRI Shapefile")
    flatgeobuf = base + "-fgb"
    export(program, source, flatgeobuf, "-f", "FlatGeobuf")
    # Each layer file with its style beside it (routes.qml), as the GeoPackage stores it.
    for form, folder, extension in (("Shapefile", shapes, ".shp"),
                                    ("FlatGeobuf", flatgeobuf, ".fgb")):
        files = {name: layer(os.path.join(folder, name + extension), name) for name in LAYERS}
        for name in LAYERS:
            if form == "Shapefile":
                check_layer(files[name], f"{what} {form} {name}", counts[name],
                            SHAPEFILE_FIELDS[name])
            if files[name].isValid():
                check_label_and_scale_styles(files[name], name, f"{what} {form}")
        if files["routes"].isValid() and files["stations"].isValid():
            check_styles(files["routes"], files["stations"], f"{what} {form}")

    kml = base + ".kml"
    export(program, source, kml)
    for name in LAYERS:
        check_layer(layer(f"{kml}|layername={name}", name), f"{what} KML {name}", counts[name],
                    ["Name", "description"])


# Where the national pictures look: the whole country, and a city (Sendai, 7 km either side of
# its centre, about 1:59,000 in a picture 1200 pixels wide) where stations and names show.
CITY = (140.87, 38.26, 7000)
SCALES_SIZE = QSize(1200, 900)


def render_scales(program, work, source, folder):
    """The national GeoPackage with every layer as QGIS shows it by its stored styles, at the
    country's extent and at a city; written small (a palette of colours) for the docs."""
    gpkg = os.path.join(work, "national.gpkg")
    export(program, source, gpkg)
    # Drawn in this order from the top: stations over routes over lines over links.
    layers = [QgsVectorLayer(f"{gpkg}|layername={name}", name, "ogr")
              for name in ("stations", "routes", "lines", "links")]
    extent = whole_extent(layers)
    extent.scale(1.05)
    lon, lat, half = CITY
    centre = QgsCoordinateTransform(layers[0].crs(), QgsCoordinateReferenceSystem(MERCATOR),
                                    QgsProject.instance()).transform(QgsPointXY(lon, lat))
    aspect = SCALES_SIZE.width() / SCALES_SIZE.height()
    city = QgsRectangle(centre.x() - half * aspect, centre.y() - half,
                        centre.x() + half * aspect, centre.y() + half)
    for name, shown in (("national", extent), ("city", city)):
        picture = os.path.join(folder, f"qgis-{name}.png")
        image, scale = render(layers, picture, shown, SCALES_SIZE)
        if not image.convertToFormat(QImage.Format_Indexed8, Qt.ThresholdDither).save(picture, "PNG"):
            raise SystemExit(f"{picture}: cannot be written")
        print(f"QGIS picture at 1:{scale:,.0f}: {picture}")
    del layers  # before QGIS ends


def main():
    arguments = sys.argv[1:]
    program, work = arguments[0], arguments[1]
    arguments = arguments[2:]
    compare = render_only = scales_folder = None
    if arguments and arguments[0] in ("--picture", "--render-only", "--render-scales"):
        if arguments[0] == "--picture":
            compare = arguments[1]
        elif arguments[0] == "--render-only":
            render_only = arguments[1]
        else:
            scales_folder = arguments[1]
        arguments = arguments[2:]
    # QGIS wants a private runtime folder; the work folder holds one.
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.environ["XDG_RUNTIME_DIR"] = runtime
    QgsApplication.setPrefixPath("/usr", True)
    application = QgsApplication([], False)
    application.initQgis()
    if scales_folder:
        render_scales(program, work, arguments[0], scales_folder)
    elif render_only:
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
    if not render_only and not scales_folder:
        print("QGIS opened every export as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
