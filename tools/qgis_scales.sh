#!/usr/bin/env bash
# Renders a generated national network's GeoPackage as QGIS draws it with its stored styles, at
# the country's full extent and at a city: docs/qgis-national.png and docs/qgis-city.png, the
# pictures of docs/qgis-styles.md. QGIS's Python API, headless.
#
# usage: tools/qgis_scales.sh RAILCONV_EXPORT RAILGEN [FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/qgis_scales.sh RAILCONV_EXPORT RAILGEN [FOLDER]"
program=$(realpath "${1:?$usage}")
railgen=$(realpath "${2:?$usage}")
folder=$(realpath -m "${3:-$top/docs}")
mkdir -p "$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$railgen" --seed 1 --scale 1.0 --out "$work/national.txt"
QT_QPA_PLATFORM=offscreen /usr/bin/python3 "$top/tests/qgis/qgis_check.py" "$program" "$work" \
  --render-scales "$folder" "$work/national.txt"
