#!/usr/bin/env bash
# Map benchmark on generated national files of different shapes: for each, the railway data
# file from railgen, exported to map.svg and map.html with railconv-export, and each file's
# size, the export's wall time, its time to first paint in the system's Chromium from file://
# with the network shut off, and its time until the load event has ended (the whole map parsed
# and the page's script run: from then on it answers pan, zoom, search and clicks), each the
# median and slowest of RUNS fresh pages.
# Targets: page at most 8 MB, picture at most 5 MB; first paint at most 1 s; interactive
# within 2 s.
#
# usage: bench/map.sh [build-dir] ; env RUNS (default 5), SHAPES (default: the four below,
# each "seed:scale:dense-lines")
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
runs=${RUNS:-5}
# Three seeds at national scale, and one whose tenth of its lines are 500-point links.
shapes=${SHAPES:-"1:1.0:0 2:1.0:0 3:1.0:0 4:1.0:0.1"}

# Built every time (nothing to do when up to date), so the figures are the current code's.
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRAILCONV_TESTS=OFF >/dev/null
cmake --build "$build" -j 4 --target railconv-export railgen >/dev/null
export_program=$build/app/railconv-export
railgen=$build/tools/railgen/railgen
modules=$build/bench/npm
"$top/tools/install_npm_modules.sh" "$top/tests/browser" "$modules"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN {printf \"%.3f\", $1}"; }

echo "machine: $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg), $(chromium --version 2>/dev/null | head -1); $runs pages a file"
printf '%-22s %9s %6s %9s %15s %12s %12s %12s\n' file bytes MB export_s first_paint_ms slowest_ms loaded_ms slowest_ms
for shape in $shapes; do
  IFS=: read -r seed scale dense <<<"$shape"
  input=$work/national-$seed.txt
  "$railgen" --seed "$seed" --scale "$scale" --dense-lines "$dense" --out "$input"
  for format in svg html; do
    out=$work/map.$format
    rm -f "$out"
    t0=$(now)
    "$export_program" -q "$input" "$out" >/dev/null
    t1=$(now)
    read -r _ bytes paint paintSlowest loaded loadedSlowest < <(node "$top/bench/map_paint.js" "$modules" "$runs" "$out")
    printf '%-22s %9d %6.2f %9s %15s %12s %12s %12s\n' "s$seed-x$scale-d$dense.$format" "$bytes" \
      "$(calc "$bytes / 1048576")" "$(calc "$t1 - $t0")" "$paint" "$paintSlowest" "$loaded" "$loadedSlowest"
  done
  rm -f "$input"
done
