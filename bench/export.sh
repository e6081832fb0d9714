#!/usr/bin/env bash
# Export benchmark on the national-scale generated file. For GPKG and GeoJSON it exports the
# file several times in fresh folders and measures in the same run GDAL's own floor for the
# same features: ogr2ogr copying the exported data set to a new one of the same format (for
# GeoJSON, one RFC 7946 file, `ogr2ogr -lco RFC7946=YES`). Prints median wall times, the ratio
# export/floor and the export's peak resident memory; given an earlier build, also its
# export's median time, its ratio to the floor and to this build's, and its peak memory,
# measured in the same runs (the order of the two exports alternating from run to run), and
# whether both builds wrote the same: GeoJSON byte for byte, GPKG as `ogrinfo -al` reads it
# (a GeoPackage holds the time it was written). The load average before and after.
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
mkdir "$work/own" "$work/earlier"  # the first export of each build, to compare
"$railgen" --seed 1 --scale "$scale" --out "$input"
load() { uptime | sed 's/.*load average: //'; }
echo "machine: $(nproc --all) cores, $(nproc) for this run; scale $scale; runs per figure: $runs; $(gdal-config --version 2>/dev/null | sed 's/^/GDAL /')"
echo "load average before: $(load)"
[ -n "$earlier" ] && echo "earlier build: $earlier"
printf '%-8s %10s %10s %8s %8s %10s %10s %10s %10s %10s\n' format export_s floor_s ratio peak_MB \
  output_MB earlier_s earlier/fl now/earl earlier_MB
# Peak resident memory of one export, in MB.
peakOf() {
  local program=$1 format=$2 ext=$3
  mkdir "$work/rss"
  { /usr/bin/time -v "$program" -q -f "$format" "$input" "$work/rss/net.$ext"; } 2>&1 |
    awk -F: '/Maximum resident/ {print $2/1024}'
  rm -rf "$work/rss"
}
# One export by the earlier build, timed, in a folder of its own; the first is kept to compare.
earlierRun() {
  local format=$1 ext=$2 out=$3
  mkdir "$out/earlier"
  t0=$(now)
  "$earlier" -q -f "$format" "$input" "$out/earlier/net.$ext"
  t1=$(now)
  earliers+=("$(calc "$t1 - $t0")")
  if [ ! -e "$work/earlier/net.$ext" ]; then mv "$out/earlier/net.$ext" "$work/earlier/net.$ext"; fi
  rm -rf "$out/earlier"
}
# What a reader sees of an export: a GeoJSON file's bytes, or what `ogrinfo -al` prints of
# any other (a GeoPackage holds the time it was written), without the folder's name.
readerView() {
  local file=$1
  case $file in
    *.geojson) cat "$file" ;;
    *) ogrinfo -ro -al "$file" | sed "s#$(dirname "$file")/##g" ;;
  esac
}
sameOutputs=
for format in $formats; do
  ext=$(extension "$format")
  own=() floor=() earliers=()
  for run in $(seq "$runs"); do
    out=$work/run-$run
    mkdir "$out"
    # The earlier build first in odd runs, second in even ones.
    if [ -n "$earlier" ] && [ $((run % 2)) = 1 ]; then earlierRun "$format" "$ext" "$out"; fi
    t0=$(now)
    "$export_program" -q -f "$format" "$input" "$out/net.$ext"
    t1=$(now)
    own+=("$(calc "$t1 - $t0")")
    if [ -n "$earlier" ] && [ $((run % 2)) = 0 ]; then earlierRun "$format" "$ext" "$out"; fi
    t0=$(now)
    copy_with_ogr2ogr "$format" "$out/net.$ext" "$out/copy.$ext"
    t1=$(now)
    floor+=("$(calc "$t1 - $t0")")
    size=$(du -sm "$out/net.$ext" | cut -f1)
    if [ -n "$earlier" ] && [ ! -e "$work/own/net.$ext" ]; then mv "$out/net.$ext" "$work/own/net.$ext"; fi
    rm -rf "$out"
  done
  ownMedian=$(printf '%s\n' "${own[@]}" | median)
  floorMedian=$(printf '%s\n' "${floor[@]}" | median)
  peak=$(peakOf "$export_program" "$format" "$ext")
  earlierMedian=- earlierPeak=- earlierRatio=- nowToEarlier=-
  if [ -n "$earlier" ]; then
    earlierMedian=$(printf '%s\n' "${earliers[@]}" | median | xargs printf '%.3f')
    earlierPeak=$(peakOf "$earlier" "$format" "$ext" | xargs printf '%.1f')
    earlierRatio=$(calc "$earlierMedian / $floorMedian" | xargs printf '%.2f')
    nowToEarlier=$(calc "$ownMedian / $earlierMedian" | xargs printf '%.2f')
    if cmp -s <(readerView "$work/own/net.$ext") <(readerView "$work/earlier/net.$ext"); then
      sameOutputs+=" $format: the same;"
    else
      sameOutputs+=" $format: DIFFERENT;"
    fi
  fi
  printf '%-8s %10.3f %10.3f %8.2f %8.1f %10s %10s %10s %10s %10s\n' "$format" "$ownMedian" \
    "$floorMedian" "$(calc "$ownMedian / $floorMedian")" "$peak" "$size" "$earlierMedian" \
    "$earlierRatio" "$nowToEarlier" "$earlierPeak"
done
echo "load average after: $(load)"
[ -n "$earlier" ] && echo "outputs against the earlier build's:$sameOutputs"
exit 0
