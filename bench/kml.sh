#!/usr/bin/env bash
# KML at national size, side by side in one run: the export's .kml (GDAL's streaming KML
# driver), the same features as GeoJSON, and libkml (-f LIBKML, which builds the document in
# memory and serializes it at the close) with a time limit, on railgen files of growing scale:
# as one .kml, as a .kmz (a file a layer, the shared styles in style/style.kml) and as a .kmz
# with untyped <Data> in place of <SimpleData> (LIBKML_USE_SIMPLEFIELD=NO). Prints wall time
# and peak resident memory of each, and the ratio KML/GeoJSON.
#
# usage: bench/kml.sh [build-dir] ; env SCALES (default "0.05 0.1 1.0"), LIBKML_LIMIT
#        (seconds, default 120)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
scales=${SCALES:-0.05 0.1 1.0}
limit=${LIBKML_LIMIT:-120}
# shellcheck source=SCRIPTDIR/release_build.sh
. "$(dirname "$0")/release_build.sh"
release_build "$build" "app/railconv-export tools/railgen/railgen" railconv-export railgen
export_program=$build/app/railconv-export
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "seconds peak_MB" of one export, "over_LIMITs -" when it did not end in time, "failed -" (and
# its errors on standard error) when it failed; any arguments after the fourth are the
# export's environment (NAME=VALUE).
measure() {
  local format=$1 input=$2 output=$3 cap=$4
  shift 4
  # The export publishes a .qml beside a GeoJSON file, and refuses one left by the run before.
  rm -rf "$output" "${output%.*}.qml"
  local report status=0
  # timeout stops the export itself (time would not pass the signal on).
  report=$({ /usr/bin/time -f '%e %M' env "$@" timeout -s KILL "$cap" "$export_program" -q \
               -f "$format" "$input" "$output"; } 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    echo "$report" | tail -1 | awk '{printf "%.2f %.0f\n", $1, $2 / 1024}'
  elif [ "$status" -eq 137 ]; then
    echo "over_${cap}s -"
  else
    echo "$report" >&2
    echo "failed -"
  fi
  rm -rf "$output" "${output%.*}.qml"
}

echo "machine: $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg); $(gdal-config --version | sed 's/^/GDAL /')"
printf '%-6s %10s %10s %8s %8s %6s %10s %9s %10s %9s %10s %9s\n' scale GeoJSON_s GeoJSON_MB \
  KML_s KML_MB ratio LIBKML_s LIBKML_MB KMZ_s KMZ_MB untyped_s untyped_MB
for scale in $scales; do
  input=$work/rail-$scale.txt
  "$build/tools/railgen/railgen" --seed 1 --scale "$scale" --out "$input"
  read -r gs gm < <(measure GeoJSON "$input" "$work/net.geojson" 600)
  read -r ks km < <(measure KML "$input" "$work/net.kml" 600)
  read -r ls lm < <(measure LIBKML "$input" "$work/lib.kml" "$limit")
  read -r zs zm < <(measure LIBKML "$input" "$work/lib.kmz" "$limit")
  read -r us um < <(measure LIBKML "$input" "$work/untyped.kmz" "$limit" LIBKML_USE_SIMPLEFIELD=NO)
  printf '%-6s %10s %10s %8s %8s %6.2f %10s %9s %10s %9s %10s %9s\n' "$scale" "$gs" "$gm" "$ks" \
    "$km" "$(awk "BEGIN {print $ks / $gs}")" "$ls" "$lm" "$zs" "$zm" "$us" "$um"
  rm -f "$input"
done
