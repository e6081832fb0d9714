#!/usr/bin/env bash
# GDAL's Python bindings and QGIS (headless) open a railway data file and one of railconv's
# track files through the plugin, as valid layers with the counts of railconv-export.
# Usage: python_clients.sh PYTHON PLUGIN_DIR RAILCONV RAILCONV_EXPORT SAMPLE
set -uo pipefail
python=$1
export GDAL_DRIVER_PATH=$2
railconv=$3
railconv_export=$4
sample=$5
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sample" "$work/sample.txt"
(cd "$work" && printf 'sample.txt\n' | LC_ALL=C.UTF-8 "$railconv" > /dev/null) || { echo "FAIL: railconv"; exit 1; }
summary=$(cd "$work" && "$railconv_export" --crs native sample.txt native.gpkg) ||
  { echo "FAIL: railconv-export"; exit 1; }
# "stations 13, routes 5, lines 6, links 14 -> ..." as "stations=13 routes=5 ...".
counts=$(sed -E 's/ -> .*//; s/ ([0-9]+)/=\1/g; s/,//g' <<< "$summary")
track=$(cd "$work" && ls ./*.trk | head -n 1)
points=$(grep -c '^T  N' "$work/$track")
segments=$(grep -c '^H  LATITUDE    LONGITUDE' "$work/$track")

status=0
if LC_ALL=C.UTF-8 "$python" -c 'import osgeo.ogr' 2> /dev/null; then
  LC_ALL=C.UTF-8 "$python" "$here/python_clients.py" gdal "$work/sample.txt" "$work/$track" \
    "$counts" "$points" "$segments" || status=1
else
  echo "SKIP: GDAL's Python bindings are not installed (python3-gdal)"
fi
if LC_ALL=C.UTF-8 "$python" -c 'import qgis.core' 2> /dev/null; then
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work HOME=$work LC_ALL=C.UTF-8 \
    "$python" "$here/python_clients.py" qgis "$work/sample.txt" "$work/$track" \
    "$counts" "$points" "$segments" || status=1
else
  echo "SKIP: QGIS's Python bindings are not installed (python3-qgis)"
fi
exit $status
