#!/usr/bin/env bash
# railconv-export.exe under Wine against the Linux railconv-export on the sample: the SVG and
# HTML maps byte for byte, --check and --check --json byte for byte but for the railway data
# file's full path on their first line (each system names it in its own form), the closing
# summary the same, and what the Windows build lacks said in --formats and refused with a
# usage error.
# Usage: wine_export_sample.sh WINE_WRAPPER EXPORT_EXE NATIVE_EXPORT SAMPLE
set -uo pipefail
# The Linux build names its outputs by the locale: UTF-8, as Wine takes the names.
export LC_ALL=C.UTF-8
wrapper=$(realpath "$1")
RAILCONV_WINDOWS_EXE=$(realpath "$2")
export RAILCONV_WINDOWS_EXE
native=$(realpath "$3")
sample=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/windows" "$work/linux"
cp "$sample" "$work/windows/sample.txt"
cp "$sample" "$work/linux/sample.txt"
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
# What each build printed, for a summary that differs.
both_outputs() {
  printf '\n--- windows:\n%s\n%s\n--- linux:\n%s\n' "$(head -c 600 "$work/windows/$1.out")" \
    "$(head -c 600 "$work/windows/$1.err")" "$(head -c 600 "$work/linux/$1.out")"
}

# Both programs in their folder, with the same arguments; the exit status ends each file.
run_both() {
  local name=$1
  shift
  (cd "$work/windows" && "$wrapper" "$@" > "$name.out" 2> "$name.err"; echo "status $?" >> "$name.out")
  (cd "$work/linux" && "$native" "$@" > "$name.out" 2> "$name.err"; echo "status $?" >> "$name.out")
}

run_both svg sample.txt sample.svg
run_both html sample.txt sample.html
for output in sample.svg sample.html; do
  [ -s "$work/linux/$output" ] || fail "the Linux build wrote no $output"
  cmp "$work/windows/$output" "$work/linux/$output" || fail "$output differs from the Linux build's"
done
for name in svg html; do
  cmp "$work/windows/$name.out" "$work/linux/$name.out" || fail "the summary of $name differs: $(both_outputs "$name")"
  [ -s "$work/windows/$name.err" ] && fail "standard error of $name: $(cat "$work/windows/$name.err")"
done

# A name in Japanese titles the map as on Linux (路線.txt; Wine passes the argument in
# Unicode, the program takes it in code page 932).
cp "$sample" "$work/windows/路線.txt"
cp "$sample" "$work/linux/路線.txt"
run_both named -q 路線.txt named.svg
cmp "$work/windows/named.svg" "$work/linux/named.svg" || fail "the map of 路線.txt differs"
grep -q '<title>路線.txt</title>' "$work/linux/named.svg" || fail "the map of 路線.txt is not titled so"
# The JSON of 路線.txt is UTF-8, its path too.
run_both namedjson --check --json 路線.txt
python3 - "$work/windows/namedjson.out" "$work/linux/namedjson.out" "$work" <<'SAME' ||
import sys
work = sys.argv[3]
windows_path = ("Z:\\" + (work + "/windows/路線.txt").lstrip("/").replace("/", "\\")).replace("\\", "\\\\")
windows = open(sys.argv[1], "rb").read().replace(windows_path.encode(), b"SAMPLE")
linux = open(sys.argv[2], "rb").read().replace((work + "/linux/路線.txt").encode(), b"SAMPLE")
sys.exit(0 if windows == linux and b"SAMPLE" in linux else 1)
SAME
  fail "--check --json of 路線.txt differs from the Linux build's: $(head -c 120 "$work/windows/namedjson.out")"
rm "$work/windows/路線.txt" "$work/linux/路線.txt"

# Positions beyond the poles (row 5's station, row 20's first point) stay unshifted, are listed
# in the summary and marked on the maps; --strict stops at them; a station whose ledger name
# is blank (row 62) is drawn by its code: all as on Linux.
python3 - "$sample" "$work/windows/poles.txt" <<'FIXTURE'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
starts = [0] + [i + 1 for i, byte in enumerate(data) if byte == 0x0A]
data[starts[4] + 23:starts[4] + 31] = b"99972000"
data[starts[19] + 8:starts[19] + 16] = b" 3600000"
data[starts[61] + 16:starts[61] + 76] = b" " * 60
open(sys.argv[2], "wb").write(data)
FIXTURE
cp "$work/windows/poles.txt" "$work/linux/poles.txt"
run_both poles_svg poles.txt poles.svg
run_both poles_html poles.txt poles.html
for name in poles_svg poles_html; do
  cmp "$work/windows/$name.out" "$work/linux/$name.out" || fail "the summary of $name differs: $(both_outputs "$name")"
done
grep -q 'no such position: written without it' "$work/linux/poles_svg.out" ||
  fail "the positions beyond the poles are not in the summary"
cmp "$work/windows/poles.svg" "$work/linux/poles.svg" || fail "poles.svg differs from the Linux build's"
cmp "$work/windows/poles.html" "$work/linux/poles.html" || fail "poles.html differs from the Linux build's"
run_both strict --strict poles.txt strict.svg
cmp "$work/windows/strict.out" "$work/linux/strict.out" || fail "--strict's status differs"
grep -q '^status 5$' "$work/windows/strict.out" || fail "--strict is not status 5"
# The line names OUTPUT by each system's path; what follows it is the same.
sed 's/^.*strict\.svg: //' "$work/linux/strict.err" |
  cmp -s - <(sed 's/^.*strict\.svg: //' "$work/windows/strict.err") ||
  fail "--strict's line differs: $(cat "$work/windows/strict.err")"
[ -e "$work/windows/strict.svg" ] && fail "--strict wrote its OUTPUT"
rm "$work"/windows/poles* "$work"/linux/poles*

run_both check --check sample.txt
run_both json --check --json sample.txt
windows_path="Z:\\$(printf '%s' "$work/windows/sample.txt" | sed 's|^/||; s|/|\\|g')"
linux_path=$work/linux/sample.txt
for name in check json; do
  path=$windows_path
  [ "$name" = json ] && path=${windows_path//\\/\\\\}
  # The full path as each names it, then the rest byte for byte.
  grep -qF -- "$path" "$work/windows/$name.out" || fail "$name does not name $path"
  python3 - "$work/windows/$name.out" "$path" "$work/linux/$name.out" "$linux_path" <<'SAME' ||
import sys
windows = open(sys.argv[1], "rb").read().replace(sys.argv[2].encode(), b"SAMPLE")
linux = open(sys.argv[3], "rb").read().replace(sys.argv[4].encode(), b"SAMPLE")
sys.exit(0 if windows == linux and b"SAMPLE" in linux else 1)
SAME
    fail "--check output ($name) differs from the Linux build's"
done
grep -q '^status 5$' "$work/windows/check.out" || fail "--check on the sample is not status 5"

# A report that standard output refuses (a full disk) is status 4 with the Linux build's line.
(cd "$work/windows" && "$wrapper" --check sample.txt > /dev/full 2> full.err; echo "status $?" >> full.err)
(cd "$work/linux" && "$native" --check sample.txt > /dev/full 2> full.err; echo "status $?" >> full.err)
cmp "$work/windows/full.err" "$work/linux/full.err" || fail "a refused report: $(cat "$work/windows/full.err")"
grep -q '^status 4$' "$work/windows/full.err" || fail "a refused report is not status 4"

# What the build has, and where the rest is.
(cd "$work/windows" && "$wrapper" --formats > formats.out) || fail "--formats failed"
grep -q '^  SVG ' "$work/windows/formats.out" && grep -q '^  HTML ' "$work/windows/formats.out" ||
  fail "--formats lacks the maps"
grep -q 'QGIS for Windows' "$work/windows/formats.out" || fail "--formats does not point to QGIS"
grep -q '^  GPKG' "$work/windows/formats.out" && fail "--formats lists GPKG"
(cd "$work/windows" && "$wrapper" --help > help.out) || fail "--help failed"
grep -q 'not in the Windows build' "$work/windows/help.out" || fail "--help does not say what it lacks"
(cd "$work/windows" && "$wrapper" sample.txt sample.gpkg > gpkg.out 2> gpkg.err)
status=$?
[ "$status" = 2 ] || fail "a GeoPackage OUTPUT is status $status, not a usage error"
[ -e "$work/windows/sample.gpkg" ] && fail "a GeoPackage was written"
grep -q 'the Windows build writes the maps alone' "$work/windows/gpkg.err" ||
  fail "a GeoPackage OUTPUT is not told what the build writes: $(cat "$work/windows/gpkg.err")"
grep -q -- '--precision' "$work/windows/help.out" && fail "--help offers --precision, which no map takes"
# --simplify, which the Windows build lacks, is a usage error, not a map drawn without it.
(cd "$work/windows" && "$wrapper" --simplify 50 sample.txt simple.svg 2> simple.err)
status=$?
[ "$status" = 2 ] || fail "--simplify is status $status, not a usage error"
[ -e "$work/windows/simple.svg" ] && fail "--simplify drew a map"
# An existing OUTPUT stays without --overwrite (status 3), and is replaced with it.
(cd "$work/windows" && "$wrapper" sample.txt sample.svg 2> again.err)
status=$?
[ "$status" = 3 ] || fail "an existing OUTPUT is status $status, not 3"
cmp -s "$work/windows/sample.svg" "$work/linux/sample.svg" || fail "a refused OUTPUT changed"
(cd "$work/windows" && printf 'old' > sample.html && "$wrapper" -q --overwrite sample.txt sample.html) ||
  fail "--overwrite failed"
cmp -s "$work/windows/sample.html" "$work/linux/sample.html" || fail "--overwrite did not replace OUTPUT"
leftover=$(cd "$work/windows" && ls -A | grep railconv-export)
[ -z "$leftover" ] || fail "private files left behind: $leftover"
exit $failed
