#!/usr/bin/env bash
# The GDAL driver on the national-scale generated file, beside what it stands in for, in the
# same run: `ogr2ogr -f GPKG` from the railway data file through the plugin against
# `railconv-export --crs native` to GPKG (the same features written by the same GDAL driver),
# and `ogrinfo -ro -al -so` (layers, counts, extents) against one railconv run. Prints the
# median wall times and the ratios. Then big text files as GDAL's tools read them: a track file
# of TRACK_POINTS points (default 2,000,000) and a station.pot of as many rows, through
# `ogrinfo -ro -al -so`, `ogrinfo -ro -al > /dev/null` and `ogr2ogr -f GPX`: the peak resident
# memory (/usr/bin/time -v) and the wall time, beside an earlier build's plugin when one is given
# (its build folder, holding gdal_driver/ogr_Railway.so), in alternating order.
#
# usage: bench/gdal_driver.sh [build-dir [earlier-build-dir]] ; env RUNS (default 5),
#        SCALE (default 1.0), TRACK_POINTS (default 2000000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
earlier=${2:+$(realpath -m "$2")}
runs=${RUNS:-5}
scale=${SCALE:-1.0}
points=${TRACK_POINTS:-2000000}

# shellcheck source=SCRIPTDIR/release_build.sh
. "$(dirname "$0")/release_build.sh"
release_build "$build" "gdal_driver/ogr_Railway.so app/railconv-export" \
  railconv railconv-export railgen ogr_Railway
export GDAL_DRIVER_PATH=$build/gdal_driver
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN {print $1}"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
timed() { local t0 t1; t0=$(now); "$@" >/dev/null; t1=$(now); calc "$t1 - $t0"; }

input=$work/national.txt
"$build/tools/railgen/railgen" --seed 1 --scale "$scale" --out "$input"
echo "machine: $(nproc) cores; scale $scale; runs per figure: $runs; GDAL $(gdal-config --version)"
export_s=() ogr2ogr_s=() railconv_s=() ogrinfo_s=()
for run in $(seq "$runs"); do
  out=$work/run-$run
  mkdir -p "$out/railconv"
  export_s+=("$(timed "$build/app/railconv-export" -q --crs native -f GPKG "$input" "$out/export.gpkg")")
  ogr2ogr_s+=("$(timed ogr2ogr -f GPKG "$out/driver.gpkg" "$input")")
  railconv_s+=("$(cd "$out/railconv" && timed sh -c "printf '%s\n' '$input' | '$build/app/railconv'")")
  ogrinfo_s+=("$(timed ogrinfo -ro -al -so "$input")")
  rm -rf "$out"
done
report() {
  local name=$1 base=$2 mine theirs
  shift 2
  mine=$(printf '%s\n' "${@:1:$runs}" | median)
  theirs=$(printf '%s\n' "${@:$((runs + 1))}" | median)
  printf '%-36s %8.3f s   %-40s %8.3f s   ratio %.2f\n' "$name" "$mine" "$base" "$theirs" \
    "$(calc "$mine / $theirs")"
}
report "ogr2ogr -f GPKG (driver)" "railconv-export --crs native -f GPKG" "${ogr2ogr_s[@]}" "${export_s[@]}"
report "ogrinfo -ro -al -so (driver)" "railconv" "${ogrinfo_s[@]}" "${railconv_s[@]}"

# Big text files: a track file of 500-point segments and a station.pot, as railconv writes them.
awk -v points="$points" 'BEGIN {
  printf "H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\nH  COORDINATE SYSTEM\r\nU  LAT LON DEG\r\n\r\n"
  for (i = 0; i < points; i++) {
    if (i % 500 == 0) printf "\r\nH  NAME(%04d)\r\n\r\nH  LATITUDE    LONGITUDE\r\n", (i / 500) % 10000
    printf "T  N%.7f E%.7f\r\n", 35 + (i % 99991) * 1e-5, 139 + (i % 100003) * 1e-5
  }
}' > "$work/big.trk"
awk -v points="$points" 'BEGIN {
  printf "DAT=WGS84\r\n"
  for (i = 0; i < points; i++) {
    printf "ORD=POI/tex=STATION%07d/ido=038'"'"'10'"'"'%02d'"'"'8/kei=140'"'"'53'"'"'30'"'"'1/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00\r\n", i, i % 60
  }
}' > "$work/station.pot"
echo "track file: $points points, $(du -m "$work/big.trk" | cut -f1) MB; station.pot: $points rows, $(du -m "$work/station.pot" | cut -f1) MB"
# Peak resident memory in MB and wall seconds of one command, its output thrown away.
measured() {
  local report
  report=$(mktemp)
  /usr/bin/time -v "$@" >/dev/null 2>"$report" || true
  awk '/Maximum resident/ {rss = $6 / 1024} /Elapsed/ {split($8, t, ":"); s = t[1] * 60 + t[2]}
       END {printf "%7.1f MB %7.2f s", rss, s}' "$report"
  rm -f "$report"
}
for file in big.trk station.pot; do
  for reading in so all gpx; do
    case $reading in
      so) label="ogrinfo -ro -al -so"; command=(ogrinfo -ro -al -so "$work/$file") ;;
      all) label="ogrinfo -ro -al"; command=(ogrinfo -ro -al "$work/$file") ;;
      gpx) label="ogr2ogr -f GPX"; command=(ogr2ogr -f GPX "$work/out.gpx" "$work/$file") ;;
    esac
    rm -f "$work/out.gpx"
    line=$(printf '%-12s %-20s this build %s' "$file" "$label" \
      "$(GDAL_DRIVER_PATH=$build/gdal_driver measured "${command[@]}")")
    if [ -n "$earlier" ]; then
      rm -f "$work/out.gpx"
      line+=$(printf '   earlier %s' "$(GDAL_DRIVER_PATH=$earlier/gdal_driver measured "${command[@]}")")
    fi
    echo "$line"
  done
done
