#!/usr/bin/env bash
# Export benchmark on the national-scale generated file. For GPKG and GeoJSON it exports the
# file several times in fresh folders and measures in the same run GDAL's own floor for the
# same features: ogr2ogr copying the exported data set to a new one of the same format (for
# GeoJSON, one RFC 7946 file, `ogr2ogr -lco RFC7946=YES`). Prints median wall times, the ratio
# export/floor and the export's peak resident memory; given an earlier build, also its
# export's median time and peak memory, measured in the same runs.
#
# usage: bench/export.sh [build-dir [earlier-build-dir]] ; env RUNS (default 3), SCALE
#        (default 1.0), FORMATS (default "GPKG GeoJSON")
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
runs=${RUNS:-3}
scale=${SCALE:-1.0}
formats=${FORMATS:-GPKG GeoJSON}

# shellcheck source=SCRIPTDIR/release_build.sh
. "$(dirname "$0")/release_build.sh"
release_build "$build" "app/railconv-export tools/railgen/railgen" railconv-export railgen
export_program=$build/app/railconv-export
earlier=
if [ -n "${2:-}" ]; then
  earlier=$(realpath -m "$2")/app/railconv-export
  [ -x "$earlier" ] || { echo "no railconv-export in $2" >&2; exit 2; }
fi
railgen=$build/tools/railgen/railgen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN {print $1}"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
extension() { case $1 in GPKG) echo gpkg ;; GeoJSON) echo geojson ;; KML) echo kml ;; *) echo "$1" ;; esac; }

# ogr2ogr copying the export: the data set itself, or each layer file of an export folder.
copy_with_ogr2ogr() {
  local format=$1 from=$2 to=$3
  if [ -d "$from" ]; then
    mkdir "$to"
    for layer in "$from"/*; do
      ogr2ogr -f "$format" "$to/$(basename "$layer")" "$layer"
    done
  elif [ "$format" = GeoJSON ]; then
    ogr2ogr -f "$format" -lco RFC7946=YES "$to" "$from"
  else
    ogr2ogr -f "$format" "$to" "$from"
  fi
}

input=$work/national.txt
"$railgen" --seed 1 --scale "$scale" --out "$input"
echo "machine: $(nproc) cores; scale $scale; runs per figure: $runs; $(gdal-config --version 2>/dev/null | sed 's/^/GDAL /')"
[ -n "$earlier" ] && echo "earlier build: $earlier"
printf '%-8s %10s %10s %8s %8s %10s %10s %10s\n' format export_s floor_s ratio peak_MB output_MB \
  earlier_s earlier_MB
# Peak resident memory of one export, in MB.
peakOf() {
  local program=$1 format=$2 ext=$3
  mkdir "$work/rss"
  { /usr/bin/time -v "$program" -q -f "$format" "$input" "$work/rss/net.$ext"; } 2>&1 |
    awk -F: '/Maximum resident/ {print $2/1024}'
  rm -rf "$work/rss"
}
for format in $formats; do
  ext=$(extension "$format")
  own=() floor=() earliers=()
  for run in $(seq "$runs"); do
    out=$work/run-$run
    mkdir "$out"
    if [ -n "$earlier" ]; then
      t0=$(now)
      "$earlier" -q -f "$format" "$input" "$out/earlier.$ext"
      t1=$(now)
      earliers+=("$(calc "$t1 - $t0")")
      rm -rf "$out/earlier.$ext"
    fi
    t0=$(now)
    "$export_program" -q -f "$format" "$input" "$out/net.$ext"
    t1=$(now)
    own+=("$(calc "$t1 - $t0")")
    t0=$(now)
    copy_with_ogr2ogr "$format" "$out/net.$ext" "$out/copy.$ext"
    t1=$(now)
    floor+=("$(calc "$t1 - $t0")")
    size=$(du -sm "$out/net.$ext" | cut -f1)
    rm -rf "$out"
  done
  ownMedian=$(printf '%s\n' "${own[@]}" | median)
  floorMedian=$(printf '%s\n' "${floor[@]}" | median)
  peak=$(peakOf "$export_program" "$format" "$ext")
  earlierMedian=- earlierPeak=-
  if [ -n "$earlier" ]; then
    earlierMedian=$(printf '%s\n' "${earliers[@]}" | median | xargs printf '%.3f')
    earlierPeak=$(peakOf "$earlier" "$format" "$ext" | xargs printf '%.1f')
  fi
  printf '%-8s %10.3f %10.3f %8.2f %8.1f %10s %10s %10s\n' "$format" "$ownMedian" "$floorMedian" \
    "$(calc "$ownMedian / $floorMedian")" "$peak" "$size" "$earlierMedian" "$earlierPeak"
done
