#!/usr/bin/env bash
# Renders the bundled sample's GeoPackage as QGIS draws it with the styles stored in it:
# docs/sample-qgis.png, the picture beside the map's in the README. QGIS's Python API, headless.
#
# usage: tools/qgis_picture.sh RAILCONV_EXPORT [OUTPUT_PNG]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:?usage: tools/qgis_picture.sh RAILCONV_EXPORT [OUTPUT_PNG]}")
picture=$(realpath -m "${2:-$top/docs/sample-qgis.png}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen /usr/bin/python3 "$top/tests/qgis/qgis_check.py" "$program" "$work" \
  --render-only "$picture" "$top/examples/sample.txt"
