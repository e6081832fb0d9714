"""Opens a railway data file and a track file through the plugin with GDAL's Python bindings
or QGIS, and checks the layers and their counts.

python_clients.py gdal|qgis RAILWAY_FILE TRACK_FILE "stations=13 routes=5 ..." POINTS SEGMENTS
"""
import sys


def expected_counts(text):
    return {name: int(count) for name, count in (pair.split("=") for pair in text.split())}


def with_gdal(railway, track, counts, points, segments):
    from osgeo import gdal, ogr
    gdal.UseExceptions()
    data = gdal.OpenEx(railway, gdal.OF_VECTOR)
    assert data.GetDriver().ShortName == "Railway", data.GetDriver().ShortName
    got = {data.GetLayer(i).GetName(): data.GetLayer(i).GetFeatureCount()
           for i in range(data.GetLayerCount())}
    assert got == counts, (got, counts)
    stations = data.GetLayerByName("stations")
    assert stations.GetSpatialRef().GetAuthorityCode(None) == "4301"
    names = [feature.GetField("name") for feature in stations]
    assert all(isinstance(name, str) for name in names), names
    tokyo = data.GetLayerByName("routes").GetExtent()
    shifted = gdal.VectorTranslate("/vsimem/wgs84.gpkg", railway, dstSRS="EPSG:4326")
    wgs84 = shifted.GetLayerByName("routes").GetExtent()
    # The Tokyo datum lies some 450 m off WGS84 in Japan: a shift of a few seconds of arc.
    assert 0.001 < abs(wgs84[0] - tokyo[0]) < 0.01, (tokyo, wgs84)
    shifted = None
    trk = gdal.OpenEx(track, gdal.OF_VECTOR)
    # A feature a segment that holds points, of one part each, with every point between them.
    track_layer = trk.GetLayerByName("track")
    assert 0 < track_layer.GetFeatureCount() <= segments, (track_layer.GetFeatureCount(), segments)
    in_parts = 0
    for feature in track_layer:
        geometry = feature.GetGeometryRef()
        assert geometry.GetGeometryType() == ogr.wkbMultiLineString
        assert geometry.GetGeometryCount() == 1
        in_parts += geometry.GetGeometryRef(0).GetPointCount()
        assert feature.GetField("src") == track.rsplit("/", 1)[-1]
        assert 0 < feature.GetField("number") <= segments
    assert in_parts == points, (in_parts, points)
    assert trk.GetLayerByName("points").GetFeatureCount() == points
    print("GDAL's Python bindings: %s; track %d points" % (got, points))


def qgis_layer(source, name):
    from qgis.core import QgsVectorLayer
    layer = QgsVectorLayer("%s|layername=%s" % (source, name), name, "ogr")
    assert layer.isValid(), (source, name)
    return layer.featureCount(), layer.crs().authid()


def with_qgis(railway, track, counts, points, segments):
    from qgis.core import QgsApplication
    application = QgsApplication([], False)
    application.initQgis()
    try:
        got = {name: qgis_layer(railway, name) for name in counts}
        assert got == {name: (count, "EPSG:4301") for name, count in counts.items()}, got
        assert qgis_layer(track, "points") == (points, "EPSG:4301")
        count, crs = qgis_layer(track, "track")
        assert 0 < count <= segments and crs == "EPSG:4301", (count, crs)
        print("QGIS: %s; track %d points" % (counts, points))
    finally:
        application.exitQgis()


def main():
    client, railway, track, counts, points, segments = sys.argv[1:]
    check = with_gdal if client == "gdal" else with_qgis
    check(railway, track, expected_counts(counts), int(points), int(segments))


main()
