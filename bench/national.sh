#!/usr/bin/env bash
# Whole-run benchmark on generated data. For each scale it generates a railway data file,
# converts it several times in fresh folders, and measures in the same run the floor on this
# machine: reading the input twice plus copying the output folder that railconv produced
# (the same files and the same bytes). Prints median wall times, the ratio railconv/floor,
# railconv's peak resident memory, and how the cost grows with the data.
#
# usage: bench/national.sh [build-dir] ; env RUNS (default 5), SCALES (default "0.25 0.5 1.0")
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
runs=${RUNS:-5}
scales=${SCALES:-0.25 0.5 1.0}

if [ ! -x "$build/app/railconv" ] || [ ! -x "$build/tools/railgen/railgen" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRAILCONV_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target railconv railgen >/dev/null
fi
railconv=$build/app/railconv
railgen=$build/tools/railgen/railgen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN {print $1}"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "machine: $(nproc) cores; runs per figure: $runs"
printf '%-6s %10s %10s %10s %8s %10s %8s\n' scale input_MB output_MB railconv_s floor_s ratio peak_MB
declare -A railconvTime
for scale in $scales; do
  input=$work/rail-$scale.txt
  "$railgen" --seed 1 --scale "$scale" --out "$input"
  own=() floor=()
  for run in $(seq "$runs"); do
    out=$work/out-$scale-$run
    mkdir "$out"
    t0=$(now)
    (cd "$out" && echo "$input" | "$railconv" >/dev/null)
    t1=$(now)
    own+=("$(calc "$t1 - $t0")")
    t0=$(now)
    cat "$input" "$input" >/dev/null
    cp -r "$out" "$out-copy"
    t1=$(now)
    floor+=("$(calc "$t1 - $t0")")
    [ "$run" -lt "$runs" ] && rm -rf "$out" "$out-copy"
  done
  ownMedian=$(printf '%s\n' "${own[@]}" | median)
  floorMedian=$(printf '%s\n' "${floor[@]}" | median)
  railconvTime[$scale]=$ownMedian
  peak=$( { cd "$work" && mkdir -p rss-$scale && cd rss-$scale &&
            echo "$input" | /usr/bin/time -v "$railconv" >/dev/null; } 2>&1 |
          awk -F: '/Maximum resident/ {print $2/1024}')
  inMB=$(du -m "$input" | cut -f1)
  outMB=$(du -sm "$out" | cut -f1)
  printf '%-6s %10s %10s %10.3f %8.3f %10.2f %8.1f\n' "$scale" "$inMB" "$outMB" "$ownMedian" \
    "$floorMedian" "$(calc "$ownMedian / $floorMedian")" "$peak"
  rm -rf "$work"/out-"$scale"-* "$work/rss-$scale"
done
if [ -n "${railconvTime[0.25]:-}" ] && [ -n "${railconvTime[1.0]:-}" ]; then
  printf 'growth: 4 times the data (0.25 -> 1.0) takes %.2f times as long\n' \
    "$(calc "${railconvTime[1.0]} / ${railconvTime[0.25]}")"
fi
