#!/usr/bin/env bash
# Stress run: converts one national-scale generated file many times, each time in a fresh
# folder, and checks that every run exits 0 and leaves exactly the same files and bytes.
# Meant for a sanitizer build: a report from AddressSanitizer or UBSan ends the run non-zero.
#
# usage: tools/stress.sh BUILD_DIR [runs] [scale]
set -euo pipefail
build=$(realpath "$1")
runs=${2:-20}
scale=${3:-1.0}
railconv=$build/app/railconv
railgen=$build/tools/railgen/railgen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$railgen" --seed 7 --scale "$scale" --out "$work/rail.txt"
inputSum=$(sha256sum <"$work/rail.txt")
reference=""
for run in $(seq "$runs"); do
  out=$work/run-$run
  mkdir "$out"
  status=0
  (cd "$out" && echo "$work/rail.txt" | "$railconv" >"$work/console-$run" 2>"$work/errors-$run") ||
    status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/errors-$run" ]; then
    echo "run $run: exit status $status"
    head -c 4000 "$work/errors-$run"
    exit 1
  fi
  digest=$( (cd "$out" && find . -type f -print0 | sort -z | xargs -0 sha256sum; cat "$work/console-$run") |
           sha256sum)
  if [ -z "$reference" ]; then
    reference=$digest
    echo "run 1: $(ls "$out" | wc -l) files, $(du -sm "$out" | cut -f1) MB"
  elif [ "$digest" != "$reference" ]; then
    echo "run $run: output differs from run 1"
    exit 1
  fi
  rm -rf "$out"
done
if [ "$(sha256sum <"$work/rail.txt")" != "$inputSum" ]; then
  echo "the railway data file changed"
  exit 1
fi
echo "stress: $runs runs at scale $scale, identical output every time"
