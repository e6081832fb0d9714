#!/usr/bin/env bash
# Renders the bundled sample's map as docs/sample-map.png, the picture the README shows: the
# sample exported by railconv-export to SVG, photographed by headless Chromium at the map's
# own size.
#
# usage: tools/map_picture.sh RAILCONV_EXPORT [OUTPUT_PNG]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:?usage: tools/map_picture.sh RAILCONV_EXPORT [OUTPUT_PNG]}")
picture=$(realpath -m "${2:-$top/docs/sample-map.png}")
size=1200x750
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" -q --size "$size" "$top/examples/sample.txt" "$work/sample-map.svg" >/dev/null
# Chromium's own headless screenshot; no network, no profile left behind.
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
  --user-data-dir="$work/profile" --host-resolver-rules='MAP * ~NOTFOUND' \
  --window-size="${size/x/,}" --screenshot="$work/sample-map.png" \
  "file://$work/sample-map.svg" >/dev/null 2>&1
mv "$work/sample-map.png" "$picture"
echo "map picture: $picture"
