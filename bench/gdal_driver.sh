#!/usr/bin/env bash
# The GDAL driver on the national-scale generated file, beside what it stands in for, in the
# same run: `ogr2ogr -f GPKG` from the railway data file through the plugin against
# `railconv-export --crs native` to GPKG (the same features written by the same GDAL driver),
# and `ogrinfo -ro -al -so` (layers, counts, extents) against one railconv run. Prints the
# median wall times and the ratios.
#
# usage: bench/gdal_driver.sh [build-dir] ; env RUNS (default 5), SCALE (default 1.0)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
runs=${RUNS:-5}
scale=${SCALE:-1.0}

if [ ! -f "$build/gdal_driver/ogr_Railway.so" ] || [ ! -x "$build/app/railconv-export" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRAILCONV_TESTS=OFF >/dev/null
  cmake --build "$build" -j 4 --target railconv railconv-export railgen ogr_Railway >/dev/null
fi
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
