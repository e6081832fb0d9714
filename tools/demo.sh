#!/usr/bin/env bash
# Converts the bundled sample in a fresh folder and shows what the run printed and wrote.
set -euo pipefail
program=$(realpath "${1:-build/app/railconv}")
top=$(cd "$(dirname "$0")/.." && pwd)
sample="$top/examples/sample.txt"
out="$top/demo-out"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
if [ ! -f "$sample" ]; then
  echo "no bundled sample yet; starting railconv at its prompt"
  exec "$program"
fi
cp "$sample" .
echo "== railconv in $out, typing: sample.txt"
set +e
echo sample.txt | "$program" | iconv -f SHIFT_JIS -t UTF-8
status=${PIPESTATUS[1]}
set -e
echo
echo "== exit status $status; files written:"
ls -l --time-style=+ | tail -n +2 | grep -v ' sample.txt$' | iconv -f SHIFT_JIS -t UTF-8 -c
