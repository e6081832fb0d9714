#!/bin/sh
# Checks a built railgen: two runs with the same seed and scale give the same bytes, and
# every row of the file (and of the sample) ends in CR LF and has its section's width.
# usage: tools/railgen/check.sh path/to/railgen [seed] [scale]
set -eu
gen=$1
seed=${2:-1}
scale=${3:-0.05}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$gen" --seed "$seed" --scale "$scale" --out "$dir/first.txt"
"$gen" --seed "$seed" --scale "$scale" --out "$dir/second.txt"
cmp -s "$dir/first.txt" "$dir/second.txt" || { echo "check: two runs differ" >&2; exit 1; }
# Hand-digitised lines: as reproducible, and as well formed.
"$gen" --seed "$seed" --scale "$scale" --noise 30 --out "$dir/noisy.txt"
"$gen" --seed "$seed" --scale "$scale" --noise 30 --out "$dir/noisy2.txt"
cmp -s "$dir/noisy.txt" "$dir/noisy2.txt" || { echo "check: two noisy runs differ" >&2; exit 1; }
! cmp -s "$dir/first.txt" "$dir/noisy.txt" || { echo "check: --noise changed nothing" >&2; exit 1; }
"$gen" --sample --out "$dir/sample.txt"

for file in "$dir/first.txt" "$dir/noisy.txt" "$dir/sample.txt"; do
  LC_ALL=C awk '
    function fail(why) { printf "check: row %d: %s\n", NR, why > "/dev/stderr"; failed = 1; exit 1 }
    function rowsOf(n) { return n <= 0 ? 1 : int((n - 1) / 5) + 1 }
    # Moves past every section whose extent is used up.
    function settle() {
      while (section != "done") {
        if (section == "node" && left > 0) return
        if (section == "link" && (used < linkRows || pending > 0)) return
        if (section == "line" && (used < lineRows || pending > 0)) return
        if (section == "station" && left > 0) return
        if (section == "route" && left > 0) return
        if (section == "node") { section = "link"; used = 0 }
        else if (section == "link") { section = "line"; used = 0 }
        else if (section == "line") { section = "station"; left = stations }
        else if (section == "station") { section = "route"; left = routes }
        else section = "done"
      }
    }
    # A link or line record: its header row, then its items five to a row.
    function record(headerWidth, countColumn, itemWidth) {
      used++
      if (pending == 0) {
        if (width != headerWidth) fail(section " header row of width " width)
        items = substr(row, countColumn, 6) + 0
        pending = rowsOf(items)
        return
      }
      expected = items <= 0 ? 0 : itemWidth * (items < 5 ? items : 5)
      if (width != expected) fail(section " item row of width " width ", not " expected)
      items -= 5
      pending--
    }
    {
      if (substr($0, length($0)) != "\r") fail("does not end in CR LF")
      row = substr($0, 1, length($0) - 1)
      width = length(row)
    }
    NR == 1 { next }
    NR == 2 {
      if (split(row, h, " ") != 7) fail("header does not hold seven counts")
      left = h[2]; linkRows = h[3]; lineRows = h[4]; stations = h[5]; routes = h[7]
      section = "node"; settle(); next
    }
    section == "node" { if (width != 60) fail("node row of width " width); left-- }
    section == "link" { record(51, 46, 16) }
    section == "line" { record(53, 48, 14) }
    section == "station" || section == "route" { if (width != 76) fail(section " row of width " width); left-- }
    section == "done" { fail("row after the route section") }
    { settle() }
    END { if (!failed && section != "done") { printf "check: file ends inside the %s section\n", section > "/dev/stderr"; exit 1 } }
  ' "$file"
done
echo "check: railgen output is reproducible and every row has its width"
