#!/usr/bin/env bash
# Whole-run benchmark on generated data. For each scale it generates a railway data file and
# measures, side by side in one run and alternating their order, railconv, the floor on this
# machine (reading the input twice plus copying a folder of railconv's outputs: the same
# files and the same bytes), and, when given, an earlier build of railconv. Every run starts
# in a fresh folder, removed after it. Prints the median wall times, the ratios of the
# medians, railconv's user and system time, its peak resident memory, and the system calls of
# one run at the largest scale (strace -c, when strace is installed), and the load at the start
# and at the end.
#
# The scale "1.0r" is the national file with its line records riffled (bench/riffle_lines.py):
# most routes' lines then come back to their track file after another route's line.
#
# usage: bench/national.sh [build-dir [earlier-build-dir]]
#        env RUNS (default 9), SCALES (default "0.25 0.5 1.0 1.0r")
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
earlierBuild=${2:+$(realpath -m "$2")}
runs=${RUNS:-9}
scales=${SCALES:-0.25 0.5 1.0 1.0r}

buildRailconv() {
  if [ ! -x "$1/app/railconv" ] || [ ! -x "$1/tools/railgen/railgen" ]; then
    cmake -S "$2" -B "$1" -DCMAKE_BUILD_TYPE=Release -DRAILCONV_TESTS=OFF >/dev/null
    cmake --build "$1" -j "$(nproc)" --target railconv railgen >/dev/null
  fi
}
buildRailconv "$build" "$top"
railconv=$build/app/railconv
railgen=$build/tools/railgen/railgen
earlier=
if [ -n "$earlierBuild" ]; then
  [ -x "$earlierBuild/app/railconv" ] || { echo "no railconv in $earlierBuild" >&2; exit 2; }
  earlier=$earlierBuild/app/railconv
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN {print $1}"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# One conversion in a fresh folder: its wall time; its user and system time go to $work/cpu.
convert() {
  local program=$1 input=$2 folder
  folder=$(mktemp -d "$work/run.XXXXXX")
  local t0 t1
  t0=$(now)
  (cd "$folder" && echo "$input" | /usr/bin/time -f '%U %S' -o "$work/cpu" "$program" >/dev/null)
  t1=$(now)
  rm -rf "$folder"
  calc "$t1 - $t0"
}

# The floor in a fresh folder: the input read twice and the reference outputs copied.
floor() {
  local input=$1 reference=$2 folder
  folder=$(mktemp -d "$work/floor.XXXXXX")
  local t0 t1
  t0=$(now)
  cat "$input" "$input" >/dev/null
  cp -r "$reference" "$folder/out"
  t1=$(now)
  rm -rf "$folder"
  calc "$t1 - $t0"
}

inputFor() {
  local scale=$1 input=$work/rail-$1.txt
  if [ "${scale%r}" != "$scale" ]; then
    "$railgen" --seed 1 --scale "${scale%r}" --out "$work/plain.txt"
    "$top/bench/riffle_lines.py" "$work/plain.txt" "$input"
    rm -f "$work/plain.txt"
  else
    "$railgen" --seed 1 --scale "$scale" --out "$input"
  fi
  echo "$input"
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); runs per figure: $runs"
[ -n "$earlier" ] && echo "earlier build: $earlier"
printf '%-6s %6s %13s %8s %8s %8s %7s %8s %8s %6s %6s %7s\n' scale in_MB out_MB/files \
  railconv floor earlier ratio earl/fl now/earl user_s sys_s peak_MB
declare -A railconvTime
largest=
for scale in $scales; do
  input=$(inputFor "$scale")
  reference=$work/reference-$scale
  mkdir "$reference"
  (cd "$reference" && echo "$input" | "$railconv" >/dev/null)
  own=() floors=() earliers=() users=() systems=()
  for run in $(seq "$runs"); do
    # Alternating order, so that neither side always runs on a warmer machine.
    if [ $((run % 2)) -eq 1 ]; then
      own+=("$(convert "$railconv" "$input")")
      read -r u s <"$work/cpu"; users+=("$u"); systems+=("$s")
      [ -n "$earlier" ] && earliers+=("$(convert "$earlier" "$input")")
      floors+=("$(floor "$input" "$reference")")
    else
      floors+=("$(floor "$input" "$reference")")
      [ -n "$earlier" ] && earliers+=("$(convert "$earlier" "$input")")
      own+=("$(convert "$railconv" "$input")")
      read -r u s <"$work/cpu"; users+=("$u"); systems+=("$s")
    fi
  done
  ownMedian=$(printf '%s\n' "${own[@]}" | median)
  floorMedian=$(printf '%s\n' "${floors[@]}" | median)
  earlierMedian=-
  earlierRatio=-
  nowToEarlier=-
  if [ -n "$earlier" ]; then
    earlierMedian=$(printf '%s\n' "${earliers[@]}" | median)
    earlierRatio=$(calc "$earlierMedian / $floorMedian" | xargs printf '%.2f')
    nowToEarlier=$(calc "$ownMedian / $earlierMedian" | xargs printf '%.2f')
    earlierMedian=$(printf '%.3f' "$earlierMedian")
  fi
  railconvTime[$scale]=$ownMedian
  peak=$( { cd "$(mktemp -d "$work/rss.XXXXXX")" &&
            echo "$input" | /usr/bin/time -v "$railconv" >/dev/null; } 2>&1 |
          awk -F: '/Maximum resident/ {print $2/1024}')
  printf '%-6s %6s %13s %8.3f %8.3f %8s %7.2f %8s %8s %6.3f %6.3f %7.1f\n' "$scale" \
    "$(du -m "$input" | cut -f1)" "$(du -sm "$reference" | cut -f1)/$(ls "$reference" | wc -l)" \
    "$ownMedian" "$floorMedian" "$earlierMedian" "$(calc "$ownMedian / $floorMedian")" \
    "$earlierRatio" "$nowToEarlier" "$(printf '%s\n' "${users[@]}" | median)" \
    "$(printf '%s\n' "${systems[@]}" | median)" "$peak"
  largest=$scale
  rm -rf "$work"/run.* "$work"/floor.* "$work"/rss.*
done
if [ -n "${railconvTime[0.25]:-}" ] && [ -n "${railconvTime[1.0]:-}" ]; then
  printf 'growth: 4 times the data (0.25 -> 1.0) takes %.2f times as long\n' \
    "$(calc "${railconvTime[1.0]} / ${railconvTime[0.25]}")"
fi

# The load changes while the script runs: a figure is told with the load at both ends.
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# The system calls of one run per build over each national file.
if command -v strace >/dev/null; then
  for scale in $scales; do
    [ "${scale%r}" = "1.0" ] || continue
    input=$work/rail-$scale.txt
    files=$(ls "$work/reference-$scale" | wc -l)
    for program in "$railconv" $earlier; do
      folder=$(mktemp -d "$work/strace.XXXXXX")
      (cd "$folder" && echo "$input" | strace -c -f -o "$work/strace" "$program" >/dev/null)
      rm -rf "$folder"
      awk -v files="$files" -v scale="$scale" -v program="$program" '
        $NF ~ /^(openat|close|newfstatat|fstat|lstat|stat|write)$/ { calls[$NF] = $4 }
        END {
          stats = calls["newfstatat"] + calls["fstat"] + calls["lstat"] + calls["stat"]
          printf "strace %s %s (%d files): openat %d, close %d, stat %d, write %d;" \
                 " per file: open %.3f, close %.3f, stat %.3f\n",
            scale, program, files, calls["openat"], calls["close"], stats, calls["write"],
            calls["openat"] / files, calls["close"] / files, stats / files }' "$work/strace"
    done
  done
fi
