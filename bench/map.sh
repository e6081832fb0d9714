#!/usr/bin/env bash
# Map benchmark at national scale: generates the railway data file with `railgen --seed 1`
# (scale 1.0 unless SCALE says otherwise), exports it to map.svg and map.html with
# railconv-export, and measures each file's size, its time to first paint in the system's
# Chromium from file:// with the network shut off, and its time until the load event has ended
# (the whole map parsed and the page's script run), each the median and slowest of RUNS fresh
# pages.
# Targets: at most 8 MB and at most 2 s to first paint.
#
# usage: bench/map.sh [build-dir] ; env RUNS (default 5), SCALE (default 1.0)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
runs=${RUNS:-5}
scale=${SCALE:-1.0}

# Built every time (nothing to do when up to date), so the figures are the current code's.
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRAILCONV_TESTS=OFF >/dev/null
cmake --build "$build" -j 4 --target railconv-export railgen >/dev/null
export_program=$build/app/railconv-export
railgen=$build/tools/railgen/railgen
modules=$build/bench/npm
"$top/tests/browser/install_modules.sh" "$modules"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN {printf \"%.3f\", $1}"; }

input=$work/national.txt
"$railgen" --seed 1 --scale "$scale" --out "$input"
echo "machine: $(nproc) cores, $(chromium --version 2>/dev/null | head -1); scale $scale; first paint: $runs pages a file"
printf '%-9s %9s %6s %9s %15s %12s %12s %12s\n' file bytes MB export_s first_paint_ms slowest_ms loaded_ms slowest_ms
for format in svg html; do
  out=$work/map.$format
  t0=$(now)
  "$export_program" -q "$input" "$out" >/dev/null
  t1=$(now)
  read -r _ bytes paint paintSlowest loaded loadedSlowest < <(node "$top/bench/map_paint.js" "$modules" "$runs" "$out")
  printf '%-9s %9d %6.2f %9s %15s %12s %12s %12s\n' "map.$format" "$bytes" "$(calc "$bytes / 1048576")" \
    "$(calc "$t1 - $t0")" "$paint" "$paintSlowest" "$loaded" "$loadedSlowest"
done
