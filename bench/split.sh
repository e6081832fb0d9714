#!/usr/bin/env bash
# Split and simplified exports of the national-scale generated file, as a handheld GPS or a
# web map importer takes them: the whole GPX; split by operator with --max-points 10000; with
# --max-bytes 10000000 alone and with the operator split; --simplify 10. For each: wall time,
# peak resident memory, the files, and every part opened by gpsbabel, its waypoints, tracks and
# track points counted from what gpsbabel writes back, their sums against the whole export,
# the largest track and the largest file (stat). For --simplify: the points before and after
# and the largest Hausdorff distance between a track and its simplified self, both written at
# ten decimals (SpatiaLite
# through GDAL's SQLite dialect, in the UTM zone 54 of JGD2000, EPSG:3099), over the tracks
# within 300-700 km of easting, where that zone is true to scale, and over all that draw a line
# (SpatiaLite's HausdorffDistance ends the process on an empty geometry).
#
# usage: bench/split.sh [build-dir] ; env SCALE (default 1.0)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
scale=${SCALE:-1.0}

# shellcheck source=SCRIPTDIR/release_build.sh
. "$(dirname "$0")/release_build.sh"
release_build "$build" "app/railconv-export tools/railgen/railgen" railconv-export railgen
export_program=$build/app/railconv-export
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/tools/railgen/railgen" --seed 1 --scale "$scale" --out national.txt
echo "scale $scale; $(gdal-config --version 2>/dev/null | sed 's/^/GDAL /'); $(gpsbabel -V | tr -s '\n' ' ')"
echo "load: $(uptime | sed 's/.*load average: //')"

# One export under /usr/bin/time: "seconds peak_MB" on standard output, its summary kept.
timed() {
  local name=$1
  shift
  /usr/bin/time -f '%e %M' -o "$name.time" "$export_program" "$@" >"$name.summary"
  awk '{printf "%s s, %.1f MB", $1, $2 / 1024}' "$name.time"
}

# gpsbabel's reading of one GPX file: "waypoints tracks points largest_track".
babel_counts() {
  gpsbabel -i gpx -f "$1" -o gpx -F - | awk '
    /<wpt / {w++} /<trk>/ {t++; if (n > m) m = n; n = 0} /<trkpt / {p++; n++}
    END {if (n > m) m = n; printf "%d %d %d %d\n", w, t, p, m}'
}

# Every part of a split folder through gpsbabel, and the largest file by stat.
parts_report() {
  local folder=$1
  local w=0 t=0 p=0 m=0 files=0 largest=0
  for part in "$folder"/*.gpx; do
    read -r pw pt pp pm < <(babel_counts "$part")
    w=$((w + pw)) t=$((t + pt)) p=$((p + pp)) files=$((files + 1))
    [ "$pm" -gt "$m" ] && m=$pm
    size=$(stat -c %s "$part")
    [ "$size" -gt "$largest" ] && largest=$size
  done
  echo "$files files; gpsbabel: waypoints $w, tracks $t, track points $p; largest track $m points, largest file $largest bytes"
}

echo "whole: $(timed whole national.txt whole.gpx); $(stat -c %s whole.gpx) bytes"
read -r w t p m < <(babel_counts whole.gpx)
echo "  gpsbabel: waypoints $w, tracks $t, track points $p; largest track $m points"

for run in "operator --split operator --max-points 10000" \
  "bytes --max-bytes 10000000" \
  "bytes5 --max-bytes 5000000" \
  "operator-bytes --split operator --max-points 10000 --max-bytes 10000000"; do
  read -r name options <<<"$run"
  # shellcheck disable=SC2086
  echo "$options: $(timed "$name" $options national.txt "$name.gpx")"
  sed 's/^/  /' "$name.summary"
  echo "  $(parts_report "$name.gpx")"
  echo "  index: $(awk -F, 'NR > 1 && $9 != "" {n++} END {print n + 0}' "$name.gpx/index.csv") files with a note"
done

echo "--simplify 10: $(timed simple --simplify 10 national.txt simple.gpx)"
sed 's/^/  /' simple.summary
# Measured at ten decimals (--precision 10), so that GPX's seven (about 1 cm) do not add to it.
"$export_program" -q --precision 10 national.txt whole10.gpx
"$export_program" -q --precision 10 --simplify 10 national.txt simple10.gpx
ogr2ogr -f SQLite -dsco SPATIALITE=YES -t_srs EPSG:3099 -nln whole whole.sqlite whole10.gpx tracks
ogr2ogr -append -t_srs EPSG:3099 -nln simple whole.sqlite simple10.gpx tracks
ogrinfo -ro -q whole.sqlite -dialect SQLite -sql "
  SELECT count(*) AS tracks,
         max(HausdorffDistance(w.GEOMETRY, s.GEOMETRY)) AS largest_m,
         sum(ST_IsValid(s.GEOMETRY) = 0) AS invalid
  FROM whole w JOIN simple s ON s.ogc_fid = w.ogc_fid
  WHERE MbrMinX(w.GEOMETRY) > 300000 AND MbrMaxX(w.GEOMETRY) < 700000" | grep ' = ' | sed 's/^ */  within 300-700 km: /'
ogrinfo -ro -q whole.sqlite -dialect SQLite -sql "
  SELECT count(*) AS tracks, max(HausdorffDistance(w.GEOMETRY, s.GEOMETRY)) AS largest_m
  FROM whole w JOIN simple s ON s.ogc_fid = w.ogc_fid
  WHERE ST_NPoints(w.GEOMETRY) > 0" | grep ' = ' | sed 's/^ */  all with a line: /'
