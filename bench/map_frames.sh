#!/usr/bin/env bash
# How the map page answers a user on national files of both shapes: railgen's smooth lines and
# hand-digitised ones (--noise: a point every few tens of metres, each a few metres off the
# line), dense 500-point lines among them. For each file, in one run of the system's Chromium
# (bench/map_frames.js): the page of this build, the page of an earlier build when given, and
# the bundled sample's page, each in RUNS fresh pages. Prints size, first paint, the map
# drawn, wheel step, continuous zoom frames and the renderer's peak memory.
# Targets: page at most 8 MB; map drawn within 1 s; wheel step at most 100 ms; continuous zoom
# p95 frame at most 50 ms and at most 3x the sample's; renderer at most 500 MB.
#
# usage: bench/map_frames.sh [build-dir [earlier-railconv-export]] ; env RUNS (default 3),
#        SHAPES (default below, each "seed:scale:dense-lines:noise-metres", 0 for smooth)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
earlier=${2:+$(realpath -m "$2")}
runs=${RUNS:-3}
shapes=${SHAPES:-"1:1.0:0:0 4:1.0:0.1:0 1:1.0:0:50 2:1.0:0:20 3:1.0:0:100 4:1.0:0.1:50"}

[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRAILCONV_TESTS=OFF >/dev/null
cmake --build "$build" -j 4 --target railconv-export railgen >/dev/null
export_program=$build/app/railconv-export
railgen=$build/tools/railgen/railgen
modules=$build/bench/npm
"$top/tools/install_npm_modules.sh" "$top/tests/browser" "$modules"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg), $(chromium --version 2>/dev/null | head -1); $runs pages a file"
"$export_program" -q "$top/examples/sample.txt" "$work/sample.html"
printf '%-26s %9s %8s %8s %7s %7s %8s %7s %7s %7s\n' page bytes paint_ms drawn_ms wheel wheel_max redrawn p50_ms p95_ms peak_MB
for shape in $shapes; do
  IFS=: read -r seed scale dense noise <<<"$shape"
  name=s$seed-d$dense-n$noise
  input=$work/$name.txt
  noiseOption=()
  [ "$noise" = 0 ] || noiseOption=(--noise "$noise")
  "$railgen" --seed "$seed" --scale "$scale" --dense-lines "$dense" "${noiseOption[@]}" --out "$input"
  pages=("$work/sample.html")
  "$export_program" -q "$input" "$work/$name.html"
  pages+=("$work/$name.html")
  if [ -n "$earlier" ]; then
    "$earlier" -q "$input" "$work/$name.earlier.html"
    pages+=("$work/$name.earlier.html")
  fi
  rm -f "$input"
  node "$top/bench/map_frames.js" "$modules" "$runs" "${pages[@]}" |
    while IFS=$'\t' read -r file bytes paint drawn wheel wheelMax redrawn p50 p95 peak; do
      printf '%-26s %9d %8s %8s %7s %7s %8s %7s %7s %7s\n' "$file" "$bytes" "$paint" "$drawn" "$wheel" "$wheelMax" "$redrawn" "$p50" "$p95" "$peak"
    done
  rm -f "$work/$name.html" "$work/$name.earlier.html"
done
