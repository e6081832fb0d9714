#!/usr/bin/env bash
# Converts the bundled sample in a fresh folder (demo-out/) and shows what the run printed and
# wrote. The console and the files are Shift-JIS; what is shown here is converted to UTF-8 for
# reading, while the files themselves stay as railconv wrote them. The file names are UTF-8
# already in a UTF-8 locale (railconv names its files for the host) and shown as they are.
set -euo pipefail
program=$(realpath "${1:-build/app/railconv}")
export_program=$(realpath -m "${2:-$(dirname "$program")/railconv-export}")
top=$(cd "$(dirname "$0")/.." && pwd)
sample="$top/examples/sample.txt"
out="$top/demo-out"

# Shift-JIS to UTF-8 for the screen (CP932 keeps ASCII as it is); without iconv, the bytes.
readable() {
  if command -v iconv > /dev/null; then iconv -f CP932 -t UTF-8 -c; else cat; fi
}
# A file name as railconv made it, readable: UTF-8 names pass, Shift-JIS names are converted.
readable_name() {
  if [ "$names_in_utf8" = yes ]; then cat; else readable; fi
}
# The first $1 rows of file $2, without their CR, readable.
first_rows() {
  head -n "$1" "$2" | tr -d '\r' | readable
}

if [ ! -x "$program" ]; then
  echo "demo: no program at $program (build it first: make build)" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
cd "$out"
if [ ! -f "$sample" ]; then
  echo "demo: no bundled sample at $sample; starting railconv at its prompt instead"
  exec "$program"
fi
cp "$sample" .

echo "== railconv in demo-out/, typing: sample.txt"
set +e
echo sample.txt | "$program" | readable
status=${PIPESTATUS[1]}
set -e
echo
echo "== exit status $status"

# 路線台帳（改）.txt under its UTF-8 name means every name is UTF-8.
names_in_utf8=no
[ -e "路線台帳（改）.txt" ] && names_in_utf8=yes

shopt -s nullglob
written=()
for f in *; do
  [ "$f" = sample.txt ] || written+=("$f")
done
echo
echo "== ${#written[@]} files written in demo-out/ (bytes, name):"
for f in "${written[@]}"; do
  printf '%8d  %s\n' "$(stat -c %s -- "$f")" "$f"
done | readable_name

if [ -f station.pot ]; then
  echo
  echo "== station.pot, first rows:"
  first_rows 6 station.pot
fi
tracks=(*.trk)
if [ ${#tracks[@]} -gt 0 ]; then
  track=${tracks[0]}
  echo
  echo "== $(printf '%s' "$track" | readable_name), first rows:"
  first_rows 16 "$track"
fi

# The same network through GDAL, shifted to WGS84: a GeoPackage to open in QGIS.
if [ -x "$export_program" ]; then
  echo
  echo "== railconv-export sample.txt sample.gpkg"
  set +e
  "$export_program" sample.txt sample.gpkg
  export_status=$?
  set -e
  echo "== exit status $export_status"
  if [ "$export_status" -eq 0 ] && command -v ogrinfo > /dev/null; then
    echo
    echo "== ogrinfo -so sample.gpkg"
    ogrinfo -so sample.gpkg
    echo
    echo "== ogrinfo -so sample.gpkg routes"
    ogrinfo -so sample.gpkg routes
  fi
  [ "$status" -ne 0 ] || status=$export_status
fi

# The network's map, drawn by railconv-export beside railconv (when it was built).
if [ "$status" -eq 0 ] && [ -x "$export_program" ]; then
  echo
  echo "== the network's map (railconv-export sample.txt map.html / map.svg):"
  "$export_program" -q --overwrite sample.txt map.html
  "$export_program" -q --overwrite sample.txt map.svg
  echo "  $out/map.html  (open it in a browser: pan, zoom, search, click)"
  echo "  $out/map.svg"
fi
exit "$status"
